/*
 * Turns the settings file into a Settings value and back, all through the one kOptions table: each
 * entry parses its key's value into a field and prints that field as text, so parseSettings and
 * settingsText agree on keys and formats. loadSettings finds the file through settingsPath, reads
 * it and parses it, and writeDefaultSettings writes the text of a default Settings only when no
 * file exists yet. Paths come from VEMAR_CONFIG or the user folders, so loadSettings reads nothing
 * in a run without a window unless that variable is set.
 */
#include "core/console/Settings.h"

#include <algorithm>
#include <cstdlib>
#include <iostream>

#include "core/console/Files.h"
#include "core/console/Printable.h"
#include "core/console/UserFolders.h"

namespace vemar {

namespace {

// Lowers ASCII letters only and passes other bytes through, so keys and words compare without
// regard to case: "Scale" matches scale.
std::string lowered(std::string_view text) {
  std::string s(text);
  for (char& c : s) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  return s;
}

// Accepts four spellings each way in any case, so "ON" gives true; anything else, the empty value
// included, gives nothing and the caller reports it.
std::optional<bool> yesNo(std::string_view text) {
  const std::string s = lowered(text);
  if (s == "yes" || s == "true" || s == "on" || s == "1") return true;
  if (s == "no" || s == "false" || s == "off" || s == "0") return false;
  return std::nullopt;
}

// Only unsigned decimal digits count, so "-1", "+5" and "3x" are refused, while leading zeros are
// fine ("007" is 7). The six-digit cap keeps v at most 999999, so it cannot overflow int before
// the range check.
std::optional<int> wholeIn(std::string_view text, int low, int high) {
  if (text.empty() || text.size() > 6) return std::nullopt;
  int v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + (c - '0');
  }
  if (v < low || v > high) return std::nullopt;
  return v;
}

std::string yesNoText(bool b) { return b ? "yes" : "no"; }

// One setting of the file: its key, the comment written above it, what its
// value may be (for the message when it is wrong), and how it is read and
// written.
struct Option {
  const char* key;
  const char* comment;
  const char* allowed;
  // set returns false and leaves the field as it was when the text is refused. get prints the
  // field in a form that set accepts again, and parseSettings relies on that to restore a default.
  bool (*set)(Settings&, std::string_view);
  std::string (*get)(const Settings&);
};

// Writes the field only when a value was parsed, so a refused value reports false without touching
// the Settings.
template <typename T>
bool store(T& field, std::optional<T> value) {
  if (!value) return false;
  field = *value;
  return true;
}

// The one list of settings, in the order settingsText writes them; parseSettings looks a key up
// here by exact match after lowering it.
const Option kOptions[] = {
    {"fullscreen", "yes: play on the whole screen; no: in a window (Alt+Enter switches)",
     "yes or no", [](Settings& s, std::string_view v) { return store(s.fullscreen, yesNo(v)); },
     [](const Settings& s) { return yesNoText(s.fullscreen); }},
    {"scale",
     "The picture's size: 0 as large as fits, else a whole factor (2 draws it twice as "
     "large)",
     "0 or a whole factor up to 16",
     [](Settings& s, std::string_view v) { return store(s.scale, wholeIn(v, 0, kLargestScale)); },
     [](const Settings& s) { return std::to_string(s.scale); }},
    {"aspect", "yes: the picture in the 4:3 shape of the old monitors; no: square pixels",
     "yes or no", [](Settings& s, std::string_view v) { return store(s.aspect, yesNo(v)); },
     [](const Settings& s) { return yesNoText(s.aspect); }},
    {"music", "Music when the game is started without --music (a new adventurer keeps it)",
     "yes or no", [](Settings& s, std::string_view v) { return store(s.music, yesNo(v)); },
     [](const Settings& s) { return yesNoText(s.music); }},
    {"music_volume", "The music's loudness, 0 (silent) to 100", "a whole number from 0 to 100",
     [](Settings& s, std::string_view v) { return store(s.musicVolume, wholeIn(v, 0, 100)); },
     [](const Settings& s) { return std::to_string(s.musicVolume); }},
    {"effects_volume", "The sound effects' loudness, 0 (silent) to 100",
     "a whole number from 0 to 100",
     [](Settings& s, std::string_view v) { return store(s.effectsVolume, wholeIn(v, 0, 100)); },
     [](const Settings& s) { return std::to_string(s.effectsVolume); }},
    {"intro",
     "first: the whole banner at the first start, afterwards any key skips banner and title;\n"
     "always: banner and title every time, never cut short (as the original); skip: straight "
     "to the story screen",
     "first, always or skip",
     [](Settings& s, std::string_view v) { return store(s.intro, introFromText(lowered(v))); },
     [](const Settings& s) { return std::string(introText(s.intro)); }},
};

// Strips spaces, tabs and carriage returns at both ends, the last so that a file with CRLF line
// ends reads the same; an all-blank line becomes empty.
std::string_view trimmed(std::string_view s) {
  const std::size_t a = s.find_first_not_of(" \t\r");
  if (a == std::string_view::npos) return {};
  const std::size_t b = s.find_last_not_of(" \t\r");
  return s.substr(a, b - a + 1);
}

std::string env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

}  // namespace

std::optional<Intro> introFromText(std::string_view text) {
  if (text == "first") return Intro::First;
  if (text == "always") return Intro::Always;
  if (text == "skip") return Intro::Skip;
  return std::nullopt;
}

std::string_view introText(Intro intro) {
  switch (intro) {
    case Intro::Always:
      return "always";
    case Intro::Skip:
      return "skip";
    case Intro::First:
      break;
  }
  return "first";
}

Settings parseSettings(std::string_view text, const std::string& fileName,
                       std::vector<std::string>& faults) {
  Settings settings;
  const Settings defaults;
  int number = 0;
  // find returns npos when no newline is left, and min turns that into the text's end, so a last
  // line without a trailing newline is still read.
  while (!text.empty()) {
    const std::size_t end = std::min(text.find('\n'), text.size());
    const std::string_view line = trimmed(text.substr(0, end));
    // Drops the line and its newline; after the last line end+1 exceeds the size, so min empties
    // the text and the loop ends.
    text.remove_prefix(std::min(end + 1, text.size()));
    // Blank and comment lines are counted too, so the numbers in faults match the lines of the
    // file.
    ++number;
    // Only a line whose first non-blank character is # is a comment; a # after a value becomes
    // part of that value.
    if (line.empty() || line.front() == '#') continue;
    const std::string where = fileName + ":" + std::to_string(number) + ": ";
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) {
      faults.push_back(where + "\"" + printable(std::string(line)) +
                       "\" is no setting (a setting reads key = value)");
      continue;
    }
    // Keys ignore case and values do not (only intro lowers its own). Everything after the first =
    // is the value, with the spaces at its ends trimmed.
    const std::string key = lowered(trimmed(line.substr(0, equals)));
    const std::string_view value = trimmed(line.substr(equals + 1));
    const auto option = std::find_if(std::begin(kOptions), std::end(kOptions),
                                     [&](const Option& o) { return key == o.key; });
    if (option == std::end(kOptions)) {
      faults.push_back(where + "there is no setting \"" + printable(key) + "\"");
      continue;
    }
    // A key seen twice keeps its last good value. A refused value puts the default back rather
    // than keeping an earlier line's value: scale = 3 followed by scale = 20 leaves scale at 0 and
    // reports it.
    if (!option->set(settings, value)) {
      option->set(settings, option->get(defaults));
      faults.push_back(where + key + " must be " + option->allowed + ", not \"" +
                       printable(std::string(value)) + "\"; it stays " + option->get(defaults));
    }
  }
  return settings;
}

std::string settingsText(const Settings& settings) {
  std::string out =
      "# The Kingdom of Vemar: the player's settings.\n"
      "# Each setting is one line, key = value; a line starting with # is a comment.\n"
      "# Delete this file to have it written again with every default.\n";
  // A comment may span several lines; each piece between newlines gets its own # line, and then
  // comes the key's line with its current value.
  for (const Option& o : kOptions) {
    out += "\n";
    std::string_view comment = o.comment;
    while (!comment.empty()) {
      const std::size_t end = std::min(comment.find('\n'), comment.size());
      out += "# " + std::string(comment.substr(0, end)) + "\n";
      comment.remove_prefix(std::min(end + 1, comment.size()));
    }
    out += std::string(o.key) + " = " + o.get(settings) + "\n";
  }
  return out;
}

// VEMAR_CONFIG wins when it is set to any value. Otherwise the config folder is used, and that is
// empty when there is neither an absolute XDG_CONFIG_HOME nor a home.
std::string settingsPath() {
  std::string chosen = env("VEMAR_CONFIG");
  if (!chosen.empty()) return chosen;
  const std::string folder = userConfigFolder(userPlacesFromEnvironment());
  return folder.empty() ? "" : folder + "/vemar.conf";
}

bool settingsInUse(bool headless) { return !headless || !env("VEMAR_CONFIG").empty(); }

Settings loadSettings(bool headless, bool report) {
  // Each step that finds nothing (settings not in use, no path, no readable file) yields the
  // defaults without a message.
  if (!settingsInUse(headless)) return {};
  const std::string path = settingsPath();
  if (path.empty()) return {};
  const auto text = readWholeFile(path);
  if (!text) return {};
  std::vector<std::string> faults;
  const Settings settings = parseSettings(*text, path, faults);
  if (report)
    for (const std::string& f : faults) std::cerr << f << "\n";
  return settings;
}

bool writeDefaultSettings(std::string& error) {
  const std::string path = settingsPath();
  if (path.empty()) {
    error = "no home folder for the settings";
    return false;
  }
  // An existing file is left as it is, even one with faults, and counts as success.
  if (fileExists(path)) return true;
  const std::size_t slash = path.find_last_of('/');
  // Creates the parent folders first; a path without a slash, or with only a leading one, has none
  // to make.
  if (slash != std::string::npos && slash > 0 && !makeFolders(path.substr(0, slash), error))
    return false;
  // Writes the defaults, not any settings loaded in this run.
  return writeFileSafely(path, settingsText(Settings{}), error);
}

std::string introSeenPath() {
  const std::string folder = userStateFolder(userPlacesFromEnvironment());
  return folder.empty() ? "" : folder + "/intro-seen";
}

}  // namespace vemar
