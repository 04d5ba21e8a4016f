#pragma once
// The console: the one door between the game and the machine.
//
// Screen, keys, clock, speaker, FM chip link, files and processes all go
// through here. Two backends sit behind it: the platform's window (an SDL2
// window natively, a canvas in a web page), and a headless rig (scripted
// keys, a virtual clock that never really waits, an in-memory screen that
// can be saved as PNG, a transcript of every text). The game code above
// never knows which one it talks to.
//
// The screen is the EGA 320 x 200 mode with 16 colours, used both as pixels
// and as 40 x 25 text cells of 8 x 8 pixels; the text modes are 40 x 25 and
// 80 x 25. Rows and columns are counted from 1, pixels from 0.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/console/MusicRequest.h"
#include "core/console/Random.h"
#include "core/console/Settings.h"

namespace vemar {

// Thrown by any console call when the game must end now: the quit key
// (Esc with NumLock on, once armed), the window closed, the key script
// ran out, or the program handed over to the next one inside the same
// process (see `takeHandOff`). Each program catches it in its main and runs
// its own shutdown.
struct QuitRequested {
  enum class Why { QuitKey, WindowClosed, KeysRanOut, HandedOff };
  Why why;
};

// Keys are strings, as the game reads them: "" for none, one character, or
// a zero character followed by the scan code for an extended key.
namespace keycode {
inline const std::string kEnter = "\r";
inline const std::string kBackspace = "\b";
inline const std::string kEsc = "\x1b";
inline const std::string kTab = "\t";
inline std::string extended(int scanCode) {
  return std::string(1, '\0') + static_cast<char>(scanCode);
}
inline const std::string kUp = extended(72);
inline const std::string kDown = extended(80);
inline const std::string kLeft = extended(75);
inline const std::string kRight = extended(77);
inline const std::string kHome = extended(71);
inline const std::string kEnd = extended(79);
inline const std::string kPgUp = extended(73);
inline const std::string kPgDn = extended(81);
inline const std::string kIns = extended(82);
inline const std::string kDel = extended(83);
inline std::string function(int n) { return extended(58 + n); }  // F1 = 59 .. F10 = 68
}  // namespace keycode

enum class ScreenMode { Graphics, Text40, Text80 };

// How a print ends: a line end, staying after the item, or moving on to the
// next print zone of 14 columns.
enum class End { Line, Stay, Zone };

// A tone the speaker played or the FM chip was asked for, kept by the
// headless rig so that tests can hear what the game did.
struct SpeakerTone {
  int frequency;     // the frequency asked for, in Hz
  double ticks;      // its length in clock ticks of 1/18.2 s
  double startedAt;  // clock seconds when it began to sound
};

class Backend;

class Console {
 public:
  // The backend the environment asks for: VEMAR_DISPLAY=headless gives the
  // rig, anything else a window. Reads every VEMAR_* variable of the
  // automation interface (see the README). `program` names the window.
  static std::unique_ptr<Console> fromEnvironment(const std::string& program, int argc,
                                                  char** argv);

  // A headless console for tests: `keyScript` in the key-script language of
  // VEMAR_KEYS, the random source seeded with `seed`. Typing starts at byte
  // `keysAt` of the script, as VEMAR_KEYS_AT has it.
  static std::unique_ptr<Console> headless(const std::string& keyScript = "",
                                           std::uint64_t seed = 1, std::size_t keysAt = 0);

  explicit Console(std::unique_ptr<Backend> backend, std::uint64_t seed);
  ~Console();
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  // ---- Display --------------------------------------------------------
  void setGraphicsMode();         // 320 x 200, 16 colours, 40 x 25 cells; cleared
  void setTextMode(int columns);  // 40 or 80 columns, 25 rows; cleared
  ScreenMode mode() const;
  int columns() const;  // 40 or 80
  void clearScreen();   // whole screen, cursor home; window kept
  void locate(int row, int column, bool hideCursor = false);
  int cursorRow() const;
  int cursorColumn() const;
  void setColour(int colour);  // text foreground 0..15
  int colour() const;
  void setBackground(int colour);  // recolours the screen background (palette entry 0)

  // Text: printed at the cursor in the current colour, wrapping at the
  // right edge of the screen and scrolling inside the text window.
  void print(std::string_view text, End end = End::Line);
  void printNumber(long value, End end = End::Stay);  // " 5 " / "-1 "
  void newLine();
  static std::string numberText(long value);    // " 5 " / "-1 ": as a number prints
  static std::string numberString(long value);  // " 5" / "-1": a number turned into text

  // The text window: printing, scrolling and clearing stay in rows top..bottom.
  void setTextWindow(int top, int bottom);
  void setWholeScreenWindow();
  int windowTop() const;
  int windowBottom() const;
  void clearTextWindow();  // blanks the window, cursor to its top left

  // What a text cell holds (code page 437 code; 32 for an empty cell).
  // Cells keep the last character printed there; pixel drawing leaves them.
  int cellCharacter(int row, int column) const;
  std::string rowText(int row) const;  // the row's characters as code page 437 bytes

  // Pixels. Colours 0..15; coordinates outside the screen are clipped.
  void setPixel(int x, int y, int colour);
  int pixel(int x, int y) const;  // colour index at (x, y)
  void line(int x1, int y1, int x2, int y2, int colour);
  void fillBox(int x1, int y1, int x2, int y2, int colour);
  void ellipse(int cx, int cy, int radius, int colour, double aspect);
  void floodFill(int x, int y, int fillColour, int borderColour);
  void mapPalette(int entry, int colour);  // entry now shows EGA colour `colour`
  void restorePalette();
  // The colour-index buffer (320 x 200 in graphics mode), row by row, for
  // the glyph routine. Call `touched()` after writing into it.
  std::uint8_t* pixels();
  int pixelWidth() const;
  int pixelHeight() const;
  void touched();

  // Shows the screen now (the window is also refreshed by every wait and
  // every key read, so the game rarely needs this).
  void present();
  bool saveScreenshot(const std::string& path) const;  // PNG, from indices + palette

  // ---- Keyboard -------------------------------------------------------
  std::string pollKey();                                  // at once: "" or one key
  std::string waitKey();                                  // blocks until a key arrives; no echo
  std::optional<std::string> waitKeyFor(double seconds);  // a key, or nothing after `seconds`
  // Prints the prompt and reads a line with echo and Backspace editing;
  // Enter ends it. Leading and trailing blanks are dropped. `maxLength`
  // keeps the line on the screen.
  std::string inputLine(std::string_view prompt, std::size_t maxLength = 60);
  // Reads a whole number after the prompt; a line that is no number is
  // answered with "Redo from start" and asked again.
  long inputNumber(std::string_view prompt);
  void flushKeys();  // throws away keys typed ahead
  // From now on Esc pressed with NumLock on ends the game (QuitRequested)
  // instead of being delivered.
  void armQuitKey(bool armed);
  bool numLock() const;

  // ---- Clock ----------------------------------------------------------
  double secondsSinceMidnight();  // as the PC clock reads it: in steps of one tick
  long ticks();                   // clock ticks (18.2 a second) since midnight
  void sleepSeconds(double seconds);
  // Waits until the clock reads more than (now + seconds), as the game's
  // timing loops do; ends even when the wait spans midnight.
  void waitClock(double seconds);

  // ---- Sound ----------------------------------------------------------
  // A speaker tone of `frequency` Hz for `ticks` clock ticks. Tones play one
  // at a time: a new one first waits for the previous one to end, then
  // starts, and the call returns at once while it sounds.
  void speakerTone(int frequency, double ticks);
  void bell();
  const std::vector<SpeakerTone>& tonesPlayed() const;  // every speaker tone so far

  // ---- FM chip and music service -------------------------------------
  // The FM chip lives in the resident music service, shared with the songs.
  void fmWrite(int reg, int value);  // one register write (low 8 bits of each)
  // A request to the music service. False when no service answered.
  bool musicRequest(MusicRequest request);
  // Starts the song `song` (one of the game's songs, by name) and returns
  // while it plays on: natively by running the music player `roler song`,
  // in a browser on the page's own song player. False when it could not be
  // started.
  bool playSong(const std::string& song);
  // One line of the VEMAR_SOUNDS log ("tone 100 1 35 speaker", "song wiz", ...).
  void logSound(const std::string& line);
  bool soundLogEnabled() const;

  // ---- Random numbers -------------------------------------------------
  Random& random();

  // ---- Command line and processes ------------------------------------
  const std::vector<std::string>& arguments() const;  // without the program name
  std::string commandLine() const;                    // the arguments joined by single blanks
  std::string programDirectory() const;               // where this program's executable lies
  // Starts `program` with `args` (an argument vector; never a shell) and
  // waits for it to return. False when it could not be run.
  bool runProgram(const std::string& program, const std::vector<std::string>& args);
  // Ends this program by starting `program` in its place. Returns (with
  // false) only when it could not be started.
  bool replaceWith(const std::string& program, const std::vector<std::string>& args);

  // ---- Automation ------------------------------------------------------
  bool isHeadless() const;

  // An in-process host types through a key source: whenever the program
  // wants a key (a key read or a poll) and the script has nothing left, the
  // source is asked for more, in the key-script language, and its answer is
  // typed on as if it had stood at the end of the script from the start.
  // The source may look at the console (screen, transcript) but must not
  // read keys from it. An empty answer means the keys have run out. (An Esc
  // from a source acts at the next key read, not already during a pause.)
  using KeySource = std::function<std::string(Console&)>;
  void setKeySource(KeySource source);
  // The whole key script: what was given at the start and what the source
  // added since, ready for VEMAR_KEYS.
  const std::string& keyScriptText() const;

  // A program's request to be replaced by another one.
  struct HandOff {
    std::string program;
    std::vector<std::string> args;
    std::size_t keysAt;  // where the key script goes on, as VEMAR_KEYS_AT
  };
  // An in-process host takes the hand-off itself: from now on `replaceWith`
  // starts nothing, but leaves the request in `handOff()` and ends this
  // program's run (QuitRequested, Why::HandedOff). The host then runs the
  // next program on a new console with the same seed and the key script
  // going on at `keysAt`, exactly as the real hand-off would.
  void takeHandOff(bool take);
  const std::optional<HandOff>& handOff() const;
  // The state lines the program handed to `finish` ("" before it).
  const std::string& finishedState() const;

  // Records every key this console takes from now on, with the pause
  // before it, in a new recording at `path` (the format of VEMAR_RECORD;
  // see Recording.h) as the part of `program`, with this console's seed and
  // command line. False with one line in `error` when it cannot be written.
  bool recordKeys(const std::string& path, const std::string& program, std::string& error);
  // The player's settings as this run took them (the defaults when it reads
  // none: see Settings.h), with VEMAR_FULLSCREEN applied.
  const Settings& settings() const;
  // The launcher's intro this run: `decided` (by the settings, VEMAR_INTRO
  // and the mark of a seen intro), unless a recording played back says how
  // its intro went, which it goes again. A recording being made says it in
  // the launcher's part. Asked once, before the first key.
  IntroPace introPace(IntroPace decided);
  // The pace `introPace` gave; nothing when it was not asked (the main game).
  std::optional<IntroPace> introPaceTaken() const;
  // A recording is being played back: the run is watched, not played, and
  // leaves nothing that is the player's own (the mark of a seen intro).
  bool isReplay() const;
  // Written at the end of the program: the VEMAR_SCREENSHOT picture (taken
  // when the end was asked for, before any closing screen) and the
  // VEMAR_STATE lines the game hands over.
  void finish(const std::string& stateText);
  // Everything printed so far, as the transcript has it (UTF-8, a line
  // break where a line ends, the cursor moves or a line wraps). Kept by
  // every console, for tests; independent of VEMAR_TRANSCRIPT.
  const std::string& transcript() const;

  // Lines also written to standard output (the closing lines of the game,
  // which a window would take with it when it closes).
  void echoToStdout(const std::string& line);

  Backend& backend();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace vemar
