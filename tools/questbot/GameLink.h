#pragma once
// The game played inside this process, as the two programs would run one
// after the other headless: the launcher first, then the main game it hands
// over to. The game runs on a thread of its own; whenever it wants a key and
// has none left, it stops and the player's side (the bot) looks at the
// screen and types on. Only one side runs at a time, so a run is the same
// for the same seed and keys.

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "core/console/Console.h"
#include "core/console/Recording.h"

namespace vemar::bot {

class GameLink {
 public:
  explicit GameLink(std::uint64_t seed);
  ~GameLink();
  GameLink(const GameLink&) = delete;
  GameLink& operator=(const GameLink&) = delete;

  // Starts the launcher in the current folder and returns when it first
  // wants a key.
  void start();
  // Types `keys` (key-script text) and returns when the game wants a key
  // again with nothing left to type: true, or false once the game has ended.
  // Typing "" ends the game (its keys have run out).
  bool type(const std::string& keys);
  bool ended() const { return ended_; }
  // True once the launcher has handed over to the main game.
  bool inMainGame() const { return game_ != nullptr; }

  // The console the game draws on now (the main game's once it runs).
  const Console& screen() const;
  Console& screen();
  // Every key typed so far as a recorded run (VEMAR_REPLAY plays it): the
  // seed, the launcher's keys and, once it handed over, the main game's.
  Recording recording() const;
  // What the main game left when it ended: its state lines ("" before).
  std::string finalState() const;
  // Everything the launcher and the main game showed, as one transcript.
  std::string transcriptTyped() const;

 private:
  std::string keysWanted(Console& con);
  void run();

  std::uint64_t seed_;
  std::unique_ptr<Console> launcher_;
  std::unique_ptr<Console> game_;
  Console* current_ = nullptr;

  std::mutex mutex_;
  std::condition_variable changed_;
  bool botsTurn_ = false;
  bool ended_ = false;
  std::string pending_;
  std::thread thread_;
};

}  // namespace vemar::bot
