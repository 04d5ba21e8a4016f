#pragma once
// The launcher: the maker's banner, the title, the story screen and its
// menu, the calling forth of a new adventurer, and the hand-off to the main
// game VEMARCNJ.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "core/Game.h"
#include "core/console/Console.h"
#include "core/console/Settings.h"
#include "core/glyphs/GlyphTable.h"

namespace vemar {

// title.dat: 2100 points of 4 bytes, x then y, each a little-endian signed
// 16-bit number in pixels of the 320 x 200 screen.
inline constexpr int kTitlePoints = 2100;
inline constexpr int kTitleFileBytes = 4 * kTitlePoints;

struct TitlePoint {
  std::int16_t x = 0;
  std::int16_t y = 0;
};
using TitlePicture = std::array<TitlePoint, kTitlePoints>;

// The longest name a new adventurer may take.
inline constexpr int kMaxNameLength = 14;

// Thrown by the banner's and the title's pauses when a key skips the intro.
struct IntroSkipped {};

// Everything the launcher holds while it runs.
struct Launcher {
  explicit Launcher(Console& console);

  Console& con;
  int musicChoice = 0;                // 1 when MUSICSWITCH was given
  std::int32_t delayCalibration = 0;  // pause units in one clock tick
  GlyphTable glyphs;
  std::array<std::uint8_t, kTileCodes> tileColours{};
  TitlePicture titlePicture{};
  // Where the game's files lie ("" is the current folder, as for the main
  // game) and the main program to hand over to (VEMARCNJ beside the
  // launcher's own executable).
  std::string folder;
  std::string mainProgram;
  IntroPace intro = IntroPace::Whole;
  // The player's mark that the whole intro was seen once ("" keeps none).
  std::string introSeenFile;
  bool titleSongStarted = false;

  std::string path(const std::string& file) const;      // a save or the hand-off
  std::string dataPath(const std::string& file) const;  // a read-only data file
};

// The built-in tables.
// The order in which the sparkles visit the banner's letters: (row, offset);
// the column is offset + 11 on row 9 and offset + 17 on row 11.
extern const std::array<std::pair<int, int>, 27> SparkleOrder;
int sparkleColumn(int row, int offset);
// The landscape inside the story box.
extern const std::array<std::array<std::uint8_t, 19>, 4> LandscapeStrip;
// The five lines of the credits screen (22, 11, 40, 40 and 26 characters).
extern const std::array<std::string_view, 5> CreditLines;

// ---- Start ---------------------------------------------------------------
// The whole program: returns the exit status (0 also when the window was
// closed; 1 after a fatal error). Never returns once VEMARCNJ has started.
int launcherMain(Console& con);
// MUSICSWITCH: the command line without its leading blanks, in capitals,
// must be exactly that word.
bool musicWanted(std::string_view commandLine);
// Reads title.dat's image; false with `error` naming what is wrong (the
// picture is then unchanged).
bool parseTitlePicture(const std::string& bytes, TitlePicture& picture, std::string& error);
// Loads the glyphs, the title picture and the tile colours; false with a
// line naming the file at fault.
bool loadLauncherFiles(Launcher& l, std::string& error);
// How the intro runs for its setting: "first" runs whole until the player
// has seen it once, and may be skipped afterwards.
IntroPace introPace(Intro setting, bool seenBefore);
// The intro setting of this start: VEMAR_INTRO when set (false with `error`
// when it is no intro setting), else the settings' own when settings are in
// use, else "always", as the original.
bool introSetting(const Console& con, Intro& setting, std::string& error);

// ---- Pacing --------------------------------------------------------------
// The banner's pauses are counted in units of 1/40 of a clock tick.
void calibrateDelay(Launcher& l);
void delayUnits(Launcher& l, int units);
// A pause of the intro: a sleep, or a wait that a key cuts short by
// throwing IntroSkipped when the intro may be skipped.
void introPause(Launcher& l, double seconds);

// ---- The screens -----------------------------------------------------------
void revealLine(Launcher& l, std::string_view text, int row);
void showBanner(Launcher& l);
// Returns true when a key stopped the title picture.
bool titleSequence(Launcher& l);
// The graphics screen of the title, with the launcher's song when music is on.
void enterTitleScreen(Launcher& l);
// What a skipped intro leaves: the title screen with the name across the top.
void skippedIntro(Launcher& l);
void storyScreen(Launcher& l);
// The menu loop. Returns only when the journey could not begin after the
// adventurer was called forth: then with the exit status 1, the reason
// already shown.
int mainMenu(Launcher& l);

// ---- Character creation ----------------------------------------------------
// The column where a typed name of `length` letters begins on row 21.
int nameColumn(int length);
// Name entry on row 21: returns the name in capitals (1 to 14 letters).
std::string readAdventurerName(Launcher& l);
// "BOB" -> "Bob".
std::string adventurerNameFrom(const std::string& typed);
// A newly called-forth adventurer.
Persona newPersona(const std::string& name, int musicChoice);
// The whole of character creation; false with `error` when persona.dat
// could not be written.
bool createCharacter(Launcher& l, std::string& error);

// ---- Hand-off --------------------------------------------------------------
// Stops the songs, writes link.dat and starts VEMARCNJ in the launcher's
// place. Returns (false, with `error`) only when the main game could not
// be started; link.dat is then removed again.
bool startJourney(Launcher& l, std::string& error);

}  // namespace vemar
