#pragma once
// What a console holds: the backend and the parts that the console's files
// each look after (the picture, the text screen and its transcript, the
// keys, the clock, the speaker), and the records of an automated run.
// Included only by the console's own files.

#include <cstdint>
#include <cstdio>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/console/Backend.h"
#include "core/console/Console.h"
#include "core/console/ConsoleDrawing.h"
#include "core/console/ConsoleMachine.h"
#include "core/console/KeyScript.h"
#include "core/console/MusicLink.h"

namespace vemar {
class Backend;
}

namespace vemar::console {

// The screen as text: 25 rows of 40 or 80 character cells, the cursor, the
// colour text is printed in and the text window that printing scrolls in.
// Characters are drawn into the picture with the 8 x 8 font and written to
// the transcript, the record of everything printed.

// A record of an automated run (the transcript, the sound log), opened for
// appending and closed when dropped.
struct LogFileCloser {
  void operator()(std::FILE* f) const {
    if (f) std::fclose(f);
  }
};
using LogFile = std::unique_ptr<std::FILE, LogFileCloser>;

// Everything printed, as UTF-8 with a line break where a line ends, the
// cursor moves or a line wraps. Whole lines also go to the VEMAR_TRANSCRIPT
// file as they end.
class Transcript {
 public:
  void attach(LogFile file) { file_ = std::move(file); }
  const std::string& text() const { return shown_; }

  void add(unsigned char code);
  void lineBreak();
  void breakIfOpen();
  // Takes back the last character of the line being printed (Backspace).
  void erase();
  void flush();

 private:
  void write();

  LogFile file_;
  std::string shown_;          // everything printed, UTF-8, as the transcript has it
  std::size_t written_ = 0;    // how much of it the transcript file has
  std::size_t lineStart_ = 0;  // where the line being printed begins in `shown_`
  bool open_ = false;          // something printed since the last line break
};

class TextScreen {
 public:
  TextScreen(Backend& backend, Picture& picture, Transcript& transcript);

  void setMode(ScreenMode m);
  ScreenMode mode() const { return mode_; }
  int columns() const { return columns_; }

  void clearScreen();
  void locate(int row, int column);
  int row() const { return row_; }
  int column() const { return column_; }
  void setColour(int colour);
  int colour() const { return foreground_; }

  void print(std::string_view text, End end);
  void putCharacter(unsigned char code);
  void endLine();

  void setWindow(int top, int bottom);
  int top() const { return top_; }
  int bottom() const { return bottom_; }
  void clearWindow();

  int cellCharacter(int row, int column) const;
  std::string rowText(int row) const;

  // A line being typed: the cursor shows, and Backspace takes back a cell.
  void showInputCursor(bool shown);
  void eraseBack();

  // Shows the picture when it changed, at most once a frame unless forced.
  void present(bool force);

 private:
  std::uint8_t& cell(int r, int c) { return cells_[(r - 1) * kMaxColumns + (c - 1)]; }
  void clearAll();
  void drawCell(int r, int c, unsigned char code);
  void blankRows(int first, int last);
  void scrollWindow();
  void advanceLine();
  void nextZone();

  Backend& backend_;
  Picture& picture_;
  Transcript& transcript_;
  ScreenMode mode_ = ScreenMode::Text80;
  int columns_ = 80;
  std::vector<std::uint8_t> cells_ = std::vector<std::uint8_t>(kMaxColumns * kRows, 32);
  int row_ = 1, column_ = 1;
  bool pendingWrap_ = false;
  int foreground_ = 7;
  int top_ = 1, bottom_ = kRows;
  double lastPresent_ = -1;
  bool inputCursor_ = false;  // a line is being typed
};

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
