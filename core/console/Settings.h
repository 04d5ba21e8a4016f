#pragma once
// The player's settings: what goes beyond the original, in one commented file,
// vemar.conf in the player's settings folder ($XDG_CONFIG_HOME/vemar, else
// ~/.config/vemar). The file is written with every default and a comment on
// each the first time a window opens; each line is `key = value`, `#` starts
// a comment line.
//
//   Setting              Default  Meaning
//   fullscreen           no       yes: the window covers the whole screen
//   scale                0        the picture's size: 0 as large as fits, else a whole factor
//   aspect               yes      yes: the picture in the 4:3 shape of the old monitors;
//                                 no: square pixels
//   music                yes      music when `vemar` starts without --music (MUSICSWITCH)
//   music_volume         100      the songs' loudness, 0..100
//   effects_volume       100      the sound effects' loudness (the speaker's tones), 0..100
//   intro                first    first: the whole banner at the first start, afterwards
//                                 any key skips banner and title; always: never skippable,
//                                 as the original; skip: straight to the story screen
//
// A line that is no setting, or a value out of its range, is reported as
// "file:line: what is wrong" and that setting keeps its default; the rest
// of the file counts. Runs without a window (VEMAR_DISPLAY=headless) read and
// write no settings unless VEMAR_CONFIG names a settings file, so that a
// scripted run goes the same way on every machine.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vemar {

enum class Intro { First, Always, Skip };

// How the launcher's banner and title run this time, as its `intro` setting,
// VEMAR_INTRO and the mark of a seen intro decide (or a recording replays):
// whole and never cut short, as the original; whole unless a key skips them
// to the story screen; or not at all.
enum class IntroPace { Whole, AnyKeySkips, None };

struct Settings {
  bool fullscreen = false;
  int scale = 0;
  bool aspect = true;
  bool music = true;
  int musicVolume = 100;
  int effectsVolume = 100;
  Intro intro = Intro::First;
};

// The largest whole factor `scale` takes.
inline constexpr int kLargestScale = 16;

// Reads the settings of a file's text; every line at fault adds one
// "fileName:line: ..." to `faults` and leaves its setting at the default.
Settings parseSettings(std::string_view text, const std::string& fileName,
                       std::vector<std::string>& faults);
// The whole file for `settings`: a comment on every setting, then its line.
std::string settingsText(const Settings& settings);

// "first", "always", "skip"; nothing for another word.
std::optional<Intro> introFromText(std::string_view text);
std::string_view introText(Intro intro);

// The settings file of this run: VEMAR_CONFIG when set, else vemar.conf in
// the player's settings folder ("" when there is no home to find it in).
std::string settingsPath();
// Whether this run reads settings at all: always in a window; without one
// only when VEMAR_CONFIG names a file.
bool settingsInUse(bool headless);
// The settings of this run: the defaults when none are in use or the file is
// missing. The faults of the file go to standard error when `report` is set.
Settings loadSettings(bool headless, bool report);
// Writes the file with every default when there is none yet (for a window's
// first start). False with `error` when it could not be written.
bool writeDefaultSettings(std::string& error);

// Where the game remembers that the player has seen the whole intro once:
// a file in the player's state folder ($XDG_STATE_HOME/vemar, else
// ~/.local/state/vemar). "" when there is no home.
std::string introSeenPath();

}  // namespace vemar
