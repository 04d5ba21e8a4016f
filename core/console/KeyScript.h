#pragma once
// Key scripts: the keys a test or an outside check types into the game.
// Every character stands for itself, line ends are ignored, and names in
// angle brackets stand for the keys that have no character of their own:
// <Enter> <Esc> <Backspace> <Tab> <Up> <Down> <Left> <Right> <Home> <End>
// <PgUp> <PgDn> <Ins> <Del> <F1>..<F10> <lt> (a "<"), <Code N> (the
// character of code N, 1 to 255, for those a script cannot hold as
// themselves), <NumLock> (toggles NumLock, which starts on) and <Wait N>
// (no key for N seconds).

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace vemar {

struct ScriptItem {
  enum class Kind { Key, Wait, NumLock };
  Kind kind;
  std::string key;     // the key, for Kind::Key
  double seconds = 0;  // the pause, for Kind::Wait
  std::size_t offset;  // byte offset of the item in the script
};

// A script that cannot be read: the message names the source, the line and
// the column ("keys.txt:2:7: unknown key name <Entr>").
struct KeyScriptError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Reads a whole script; `source` names it in error messages.
std::vector<ScriptItem> parseKeyScript(std::string_view text, const std::string& source);

// The script being typed: a reading head over the items, in virtual or real
// time. Pauses count from the moment the item before them was taken (or the
// program started).
class KeyScript {
 public:
  KeyScript() = default;
  // `length` is the script's size in bytes; typing starts at the first item
  // at or after byte `startOffset` (a script that goes on in the next program),
  // with NumLock as the skipped items left it.
  KeyScript(std::vector<ScriptItem> items, double startTime, std::size_t length,
            std::size_t startOffset = 0);

  // True when a script was given at all.
  bool present() const { return present_; }
  // True when nothing is left to type.
  bool exhausted() const { return head_ >= items_.size(); }

  // Moves the head over pauses that are over and NumLock toggles. Then, if
  // a key is due at `now`, gives it back without taking it; otherwise sets
  // `nextIn` to the seconds until the next key is due (0 when exhausted).
  const std::string* peek(double now, double& nextIn);
  // Takes the key that `peek` showed.
  void take(double now);

  bool numLock() const { return numLock_; }
  // Byte offset of the next item not yet typed (the script's length when done).
  std::size_t position() const;

  // For a recording of what was typed: the items, the index of the next one
  // not yet typed, and when the head came to it (for a key that is due, the
  // moment it arrived).
  const std::vector<ScriptItem>& items() const { return items_; }
  std::size_t head() const { return head_; }
  double reachedAt() const { return reachedAt_; }

 private:
  void settle(double now);

  std::vector<ScriptItem> items_;
  std::size_t head_ = 0;
  double reachedAt_ = 0;  // when the head came to its current item
  bool numLock_ = true;
  bool present_ = false;
  std::size_t end_ = 0;
};

}  // namespace vemar
