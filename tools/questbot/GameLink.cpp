#include "tools/questbot/GameLink.h"

#include <iostream>

#include "game/Startup.h"
#include "launcher/Launcher.h"

namespace vemar::bot {

GameLink::GameLink(std::uint64_t seed) : seed_(seed) {}

GameLink::~GameLink() {
  if (thread_.joinable()) {
    // A game still waiting for keys has them run out and ends.
    while (!ended_) type("");
    thread_.join();
  }
}

void GameLink::start() {
  std::unique_lock lock(mutex_);
  thread_ = std::thread([this] { run(); });
  changed_.wait(lock, [this] { return botsTurn_ || ended_; });
}

bool GameLink::type(const std::string& keys) {
  std::unique_lock lock(mutex_);
  if (ended_) return false;
  pending_ = keys;
  botsTurn_ = false;
  changed_.notify_all();
  changed_.wait(lock, [this] { return botsTurn_ || ended_; });
  return !ended_;
}

// On the game's thread: hands the turn to the player and waits for keys.
std::string GameLink::keysWanted(Console& con) {
  std::unique_lock lock(mutex_);
  current_ = &con;
  botsTurn_ = true;
  changed_.notify_all();
  changed_.wait(lock, [this] { return !botsTurn_; });
  return pending_;
}

void GameLink::run() {
  const Console::KeySource source = [this](Console& con) { return keysWanted(con); };
  try {
    launcher_ = Console::headless("", seed_);
    current_ = launcher_.get();
    launcher_->setKeySource(source);
    launcher_->takeHandOff(true);
    launcherMain(*launcher_);
    if (const auto& handOff = launcher_->handOff()) {
      auto game = Console::headless(launcher_->keyScriptText(), seed_, handOff->keysAt);
      game->setKeySource(source);
      {
        std::lock_guard lock(mutex_);
        game_ = std::move(game);
        current_ = game_.get();
      }
      runMainGame(*game_);
    }
  } catch (const std::exception& e) {
    std::cerr << "questbot: the game stopped: " << e.what() << "\n";
  }
  std::lock_guard lock(mutex_);
  ended_ = true;
  botsTurn_ = true;
  changed_.notify_all();
}

const Console& GameLink::screen() const { return *current_; }
Console& GameLink::screen() { return *current_; }

Recording GameLink::recording() const {
  // The main game's console holds the launcher's keys too, up to the hand-off.
  Recording r =
      game_ ? Recording::ofHandOff(seed_, game_->keyScriptText(), launcher_->handOff()->keysAt)
            : Recording::ofProgram(seed_, "launcher", launcher_ ? launcher_->keyScriptText() : "");
  // A replay plays the launcher's intro as it went here.
  if (launcher_) r.parts.front().intro = launcher_->introPaceTaken();
  return r;
}

std::string GameLink::transcriptTyped() const {
  std::string all = launcher_ ? launcher_->transcript() : "";
  if (game_) all += game_->transcript();
  return all;
}

std::string GameLink::finalState() const { return game_ ? game_->finishedState() : ""; }

}  // namespace vemar::bot
