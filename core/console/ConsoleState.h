#pragma once
// What a console holds: the backend and the parts that the console's files
// each look after (the picture, the text screen and its transcript, the
// keys, the clock, the speaker), and the records of an automated run.
// Included only by the console's own files.

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/console/Backend.h"
#include "core/console/Console.h"
#include "core/console/ConsoleDrawing.h"
#include "core/console/ConsoleText.h"
#include "core/console/KeyScript.h"
#include "core/console/MusicLink.h"

namespace vemar {
class Backend;
}

namespace vemar::console {

// The keys on their way to the game: those the keyboard delivered and those
// a key script types, the quit key, and the end of a run that the quit key,
// a closed window or a script that ran out brings (with the picture as it
// was at that moment).

class TextScreen;

class Keyboard {
 public:
  Keyboard(Backend& backend, Picture& picture, TextScreen& text);

  void useScript(KeyScript script, std::string path = "");
  const KeyScript& script() const { return script_; }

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

  // The picture when the end was asked for, if it was.
  const std::optional<Snapshot>& endShot() const { return endShot_; }

 private:
  [[noreturn]] void quit(QuitRequested::Why why);
  void idleCheck();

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
};

// The PC clock as the game reads it: seconds since midnight in whole ticks
// of 1/18.2 s, sleeping, and the waits the game's timing loops make on the
// clock. Every wait sleeps, and looks at the keys and the window meanwhile.

class Keyboard;
class TextScreen;

class Clock {
 public:
  Clock(Backend& backend, Keyboard& keys, TextScreen& text);

  // Seconds since midnight, not yet cut to ticks.
  double rawSeconds();
  // Clock ticks since midnight.
  long tickCount();
  // Reads the ticks as a program does: keys and window are looked at first,
  // and the headless clock moves on a little.
  long read();
  void sleepFor(double seconds);
  // Until the clock reads more than (now + seconds).
  void waitPast(double seconds);

 private:
  Backend& backend_;
  Keyboard& keys_;
  TextScreen& text_;
};

// The PC speaker: tones one at a time, each at a frequency the timer chip
// can make, and the list of every tone played, for tests to hear.

class Clock;

class Speaker {
 public:
  Speaker(Backend& backend, Clock& clock);

  // Waits for the tone that sounds to end, then starts this one.
  void tone(int frequency, double ticks);
  const std::vector<SpeakerTone>& played() const { return tones_; }

 private:
  Backend& backend_;
  Clock& clock_;
  double toneEndsAt_ = 0;
  std::vector<SpeakerTone> tones_;
};

}  // namespace vemar::console

namespace vemar {

struct Console::Impl {
  std::unique_ptr<Backend> backend;
  Random rng;

  console::Picture picture;
  console::Transcript transcript;
  console::TextScreen text;
  console::Keyboard keys;
  console::Clock clock;
  console::Speaker speaker;

  // The records of an automated run.
  console::LogFile sounds;
  std::string screenshotPath;
  std::string statePath;
  bool finished = false;

  // The FM chip and the songs, in the resident music service.
  std::unique_ptr<MusicLink> link;

  // The program.
  std::vector<std::string> args;

  Impl(std::unique_ptr<Backend> b, std::uint64_t seed)
      : backend(std::move(b)),
        rng(seed),
        text(*backend, picture, transcript),
        keys(*backend, picture, text),
        clock(*backend, keys, text),
        speaker(*backend, clock) {}

  // Everything recorded so far goes out to its file (before another
  // program starts, and at the end).
  void flushRecords();
  // The VEMAR_SCREENSHOT picture: the screen when the end was asked for,
  // or as it is now.
  void writeEndPicture() const;
};

}  // namespace vemar
