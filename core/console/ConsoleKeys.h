#pragma once
// The keys on their way to the game: those the keyboard delivered and those
// a key script types, the quit key, and the end of a run that the quit key,
// a closed window or a script that ran out brings (with the picture as it
// was at that moment). An in-process host may type on through a key source
// once the script has run out.

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "core/console/Backend.h"
#include "core/console/Console.h"
#include "core/console/ConsoleDrawing.h"
#include "core/console/KeyScript.h"

namespace vemar::console {

class TextScreen;

class Keyboard {
 public:
  Keyboard(Backend& backend, Picture& picture, TextScreen& text);

  // Types `items` (read from `text`) from byte `startOffset` on, the pauses
  // counted from `startTime`; `path` names the script's file, if any.
  void useScript(std::vector<ScriptItem> items, std::string text, double startTime,
                 std::size_t startOffset = 0, std::string path = "");
  const KeyScript& script() const { return script_; }
  // The host's source of more keys, asked when the script has run out; it
  // is handed `owner`.
  void useSource(Console::KeySource source, Console& owner);
  // The whole script: as given, and what the source added.
  const std::string& scriptText() const { return scriptText_; }

  // Lets in what the keyboard and the window have to say, and acts on the
  // close and (once armed) the quit key at once. `fromWait`: called by a
  // wait or a clock read rather than a key read, which stay quiet once the
  // end has been asked for, so that the closing screens can still pause.
  void pump(bool fromWait);
  // The next key if one is there now; otherwise nothing, with `nextIn` the
  // seconds until a scripted key is due (infinite when only the keyboard
  // can bring one).
  std::optional<std::string> keyNow(double& nextIn);
  // Waits for a key for at most `seconds` (infinite: until one comes).
  std::optional<std::string> waitForKey(double seconds);
  std::string poll();
  void flush();

  void armQuit(bool armed) { quitArmed_ = armed; }
  bool numLock() const;

  // Ends the run now (QuitRequested), keeping the picture of this moment.
  [[noreturn]] void quit(QuitRequested::Why why);

  // The picture when the end was asked for, if it was.
  const std::optional<Snapshot>& endShot() const { return endShot_; }

 private:
  void idleCheck();
  bool moreFromSource();

  Backend& backend_;
  Picture& picture_;
  TextScreen& text_;
  KeyScript script_;
  std::deque<KeyPress> realKeys_;
  bool quitArmed_ = false;
  bool endAsked_ = false;
  double keysRanOutAt_ = -1;
  std::optional<Snapshot> endShot_;
  std::string keysPath_;
  // An in-process host's keys.
  Console::KeySource source_;
  Console* owner_ = nullptr;
  bool askingSource_ = false;
  std::string scriptText_;  // the whole script typed so far
  double lastKeyAt_ = 0;    // when the last key was taken (or typing began)
  double pausesAtEnd_ = 0;  // the pauses after the script's last key
};

}  // namespace vemar::console
