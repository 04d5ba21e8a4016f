#pragma once
// The recording a program writes while it runs (VEMAR_RECORD): every key it
// takes, each with the pause before it, appended to the file as it comes.
//
// Keys from a key script are written with the script's own pauses, so a
// headless run plays back exactly. Keys from the keyboard are written with
// the time from the key before (or the program's start) to their arrival,
// to the millisecond, on the key clock: the console's clock, on which every
// poll that finds no key also counts as the headless rig counts it, so that
// a key that came while the game drew and polled (the title picture) comes
// at the same point when played back headless.

#include <cstdint>
#include <string>
#include <vector>

#include "core/console/ConsoleText.h"
#include "core/console/KeyScript.h"
#include "core/console/Recording.h"

namespace vemar::console {

class Recorder {
 public:
  // Starts this program's part: a new file with the header, or, when the
  // program before handed over with the file `goOnAt` bytes long, that same
  // file. False with `error` when the file cannot be written.
  bool open(const std::string& path, const std::string& program,
            const std::vector<std::string>& args, std::uint64_t seed, long long goOnAt,
            std::string& error);
  bool active() const { return static_cast<bool>(file_); }

  // The launcher's intro went at `pace`: said in its part before the keys.
  void introPace(IntroPace pace);

  // Typing began at `now`; the script being typed is at item `head`.
  void begin(double now, std::size_t head);
  // A new script took over (the key source typed on), at item `head`.
  void scriptStarts(std::size_t head) { copied_ = head; }
  // Item `index` of `script`, a key that arrived at `arrivedAt`, is taken.
  void scriptKey(const KeyScript& script, std::size_t index, double arrivedAt, double now);
  // A key from the keyboard, which arrived at `arrivedAt`, is taken.
  void keyboardKey(const std::string& key, bool numLock, double arrivedAt, double now);
  // The run ends without a key (the keys ran out, the window closed): the
  // pause before the end goes in, so that a replay ends at the same point.
  void end(const KeyScript& script, double now);

  // Everything so far goes out to the file, the line of keys ended; its length.
  long long flush();

 private:
  void write(std::string_view item);
  // The part's "keys" line, once, before its first key or its end.
  void beginKeys();
  void key(const std::string& key, bool numLock);
  void measuredPause(double seconds);

  LogFile file_;
  std::string pending_;
  KeyLines lines_;
  double lastTakeAt_ = 0;
  bool numLock_ = true;        // NumLock as the recorded keys leave it
  bool fromKeyboard_ = false;  // a key came from the keyboard: pauses are measured from now on
  std::size_t copied_ = 0;     // the script's items before this one are recorded
  bool ended_ = false;
  bool keysBegun_ = false;  // the part's "keys" line is written: no more lines before it
};

}  // namespace vemar::console
