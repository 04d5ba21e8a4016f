#pragma once
// A recorded run: the seed and, program after program, every key the player
// typed with the pause before it, in a small text file that VEMAR_RECORD
// writes and VEMAR_REPLAY plays back:
//
//   vemar-run 1
//   seed 1234
//   program launcher
//   args MUSICSWITCH
//   intro whole
//   keys
//   <Wait 6.612>x<Wait 1.2>cBOB<Enter>
//   program VEMARCNJ
//   keys
//   <Up><Up><Wait 0.5>A<Left>
//
// Each program's keys are in the key-script language of VEMAR_KEYS, and
// their pauses count from that program's start, as a script's do. Among the
// keys, a line that begins with "program " starts the next program's part:
// the writer never begins a line of keys with "p", so no typed word is
// taken for one. The launcher's part says how its intro went (whole,
// skippable or none), as the settings, VEMAR_INTRO and the mark of a seen
// intro decided then; a replay goes the same way whatever they say now. A
// part without that line (older files) plays the intro as this start decides.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/console/Settings.h"

namespace vemar {

// A recording that cannot be read, with the file and the line at fault:
// "run.txt:2: the seed "x1" is no whole number".
struct RecordingError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct Recording {
  static constexpr int kVersion = 1;

  // One program's share of the run.
  struct Part {
    std::string program;            // "launcher" or "VEMARCNJ"
    std::vector<std::string> args;  // its command line
    std::string keys;               // key-script text
    // How the launcher's intro went; nothing when the file does not say.
    std::optional<IntroPace> intro = std::nullopt;
    // Where it stood in the file it was read from: the byte offset and line
    // of its "program" line, and the line of its first keys.
    std::size_t at = 0;
    int line = 0;
    int keysLine = 0;
  };

  std::uint64_t seed = 0;
  std::vector<Part> parts;

  // Reads a recording; `source` names it in errors. Everything is checked,
  // the keys too; a fault throws RecordingError.
  static Recording read(std::string_view text, const std::string& source);
  // The file's text, the keys written the one way a recording writes them.
  // Keys that are no key script throw KeyScriptError.
  std::string text() const;
  // Writes the file; false with one line in `error` when it cannot.
  bool write(const std::string& path, std::string& error) const;

  // The run of an in-process host that took the launcher's hand-off: the
  // whole key script (Console::keyScriptText) holds the launcher's keys up
  // to `handOffAt` (HandOff::keysAt) and the main game's after it.
  static Recording ofHandOff(std::uint64_t seed, const std::string& keyScriptText,
                             std::size_t handOffAt);
  // The run of one program alone.
  static Recording ofProgram(std::uint64_t seed, const std::string& program,
                             const std::string& keyScriptText);
};

// The programs a recording may hold.
bool isRecordedProgram(std::string_view program);

// An intro pace as a recording names it: "whole", "skippable", "none"; and
// back (nothing for another word).
std::string_view introPaceName(IntroPace pace);
std::optional<IntroPace> introPaceFromName(std::string_view name);

// One key, as the console delivers it, in the key-script language: "a",
// "<Enter>", "<Up>", "<lt>", "<Code 10>"; "" for a key no script can type.
std::string keyScriptName(const std::string& key);
// A pause in the key-script language ("<Wait 0.25>"), read back as the very
// same number.
std::string keyScriptWait(double seconds);

// Puts key-script items on the lines of a recording's keys: lines of about
// 72 columns, none of which begins with "p".
class KeyLines {
 public:
  void add(std::string_view item, std::string& out);
  // Ends the line being written, if there is one.
  void end(std::string& out);

 private:
  std::size_t column_ = 0;
};

}  // namespace vemar
