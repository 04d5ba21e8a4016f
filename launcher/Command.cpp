/*
 * Turns the `vemar` command line into a started launcher, in three steps. parseCommand fills a
 * CommandRequest from the arguments. findGameLayout finds where the programs and default saves
 * lie. planLaunch then combines both with the settings into a LaunchPlan: the program, its
 * arguments, the environment variables and the folder to start in. helpText builds the --help
 * output from the saves and settings paths.
 */
#include "launcher/Command.h"

#include <unistd.h>

#include "core/console/Files.h"
#include "core/console/Printable.h"

namespace vemar {

namespace {

// True only when the path exists and this process may execute it.
bool executable(const std::string& path) { return ::access(path.c_str(), X_OK) == 0; }

// ASCII-only upper-casing, so "musicswitch" and "MusicSwitch" both match.
std::string folded(std::string s) {
  for (char& c : s) c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  return s;
}

// The options that take a value, as "--name VALUE" or "--name=VALUE".
struct OptionWithValue {
  const char* name;
  const char* what;
  // A pointer to member lets one parsing branch fill whichever of the three string fields the
  // option names.
  std::string CommandRequest::*field;
};
constexpr OptionWithValue kOptionsWithValue[] = {
    {"--save-dir", "a folder", &CommandRequest::saveDir},
    {"--record", "a file", &CommandRequest::record},
    {"--replay", "a file", &CommandRequest::replay},
};

// Matches the exact name, or the name followed at once by '='. For example, "--record=x" matches
// "--record", but "--recorder" does not.
const OptionWithValue* optionWithValue(const std::string& arg) {
  for (const OptionWithValue& option : kOptionsWithValue) {
    const std::string_view name = option.name;
    if (arg == name || (arg.size() > name.size() && arg.compare(0, name.size(), name) == 0 &&
                        arg[name.size()] == '='))
      return &option;
  }
  return nullptr;
}

// A file the player named, as seen from the folder he named it in.
std::string fromFolder(const std::string& file, const std::string& folder) {
  // Empty files, absolute paths and an empty folder are returned unchanged. "run.rec" with
  // "/home/p" gives "/home/p/run.rec", and with "/tmp/" gives "/tmp/run.rec" (no doubled slash).
  if (file.empty() || file.front() == '/' || folder.empty()) return file;
  return folder + (folder.back() == '/' ? "" : "/") + file;
}

}  // namespace

bool parseCommand(const std::vector<std::string>& args, CommandRequest& request,
                  std::string& error) {
  // Starts from a blank request, so nothing from an earlier parse survives.
  request = CommandRequest{};
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // "--music" must match exactly, while MUSICSWITCH matches in any letter case.
    if (a == "--music" || folded(a) == "MUSICSWITCH") {
      // MUSICSWITCH is the original launcher's word, as a player may remember it.
      request.music = true;
    } else if (a == "--fullscreen") {
      request.fullscreen = true;
    } else if (a == "--window") {
      // Each of --fullscreen and --window overwrites the other, so the last one given wins.
      request.fullscreen = false;
    } else if (a == "--skip-intro") {
      request.skipIntro = true;
    } else if (const OptionWithValue* option = optionWithValue(a)) {
      std::string value;
      if (a == option->name) {
        if (i + 1 >= args.size()) {
          error = std::string(option->name) + " needs " + option->what;
          return false;
        }
        // The next argument is taken as the value whatever it looks like. "--record --music"
        // therefore records into a file named "--music".
        value = args[++i];
      } else {
        // Skips the name and the '='. "--save-dir=/x" keeps "/x", from index 11.
        value = a.substr(std::string_view(option->name).size() + 1);
      }
      // "--record=" or an empty following argument is refused, the same as a missing value.
      if (value.empty()) {
        error = std::string(option->name) + " needs " + option->what;
        return false;
      }
      request.*(option->field) = value;
    } else if (a == "--help" || a == "-h") {
      // Help and version do not stop the parse: a later unknown option still fails, and the last
      // of the two given wins.
      request.action = CommandRequest::Action::Help;
    } else if (a == "--version") {
      request.action = CommandRequest::Action::Version;
    } else {
      error = "unknown option \"" + printable(a) + "\" (vemar --help lists them)";
      return false;
    }
  }
  return true;
}

std::optional<GameLayout> findGameLayout(const std::string& ownFolder, const UserPlaces& places,
                                         std::string& error) {
  GameLayout layout;
  // A launcher beside this program takes precedence over an installed tree.
  if (executable(ownFolder + "/launcher")) {
    // A game folder: everything, the saves included, in one place.
    layout.programs = ownFolder;
    layout.saves = ownFolder;
    return layout;
  }
  const std::string libexec = ownFolder + "/../libexec/vemar";
  if (executable(libexec + "/launcher")) {
    layout.programs = libexec;
    layout.saves = userDataFolder(places);
    layout.installed = true;
    // An empty data folder ends the search with an error, whatever the request holds.
    if (layout.saves.empty()) {
      error = "no home folder for the saves (set HOME, or give --save-dir)";
      return std::nullopt;
    }
    return layout;
  }
  error = "the game's launcher is neither beside this program nor in " + libexec;
  return std::nullopt;
}

LaunchPlan planLaunch(const CommandRequest& request, const GameLayout& layout,
                      const Settings& settings, bool settingsRead, const std::string& startFolder) {
  LaunchPlan plan;
  plan.program = layout.programs + "/launcher";
  // A --save-dir given on the command line replaces the layout's own saves folder.
  plan.saveDir = request.saveDir.empty() ? layout.saves : request.saveDir;
  // A replay starts the launcher with the command line it was recorded
  // with; only a --music asked for now is checked against it.
  const bool settingsMusic = settingsRead && settings.music && request.replay.empty();
  if (request.music || settingsMusic) plan.args.push_back("MUSICSWITCH");
  // An unset optional adds no variable at all, leaving the launcher to its own default.
  if (request.fullscreen)
    plan.environment.emplace_back("VEMAR_FULLSCREEN", *request.fullscreen ? "1" : "0");
  if (request.skipIntro) plan.environment.emplace_back("VEMAR_INTRO", "skip");
  // Relative recording paths are resolved against the folder the player started in, since the
  // launcher runs in the saves folder.
  if (!request.record.empty())
    plan.environment.emplace_back("VEMAR_RECORD", fromFolder(request.record, startFolder));
  if (!request.replay.empty())
    plan.environment.emplace_back("VEMAR_REPLAY", fromFolder(request.replay, startFolder));
  return plan;
}

std::string helpText(const std::string& savesFolder, const std::string& settingsFile) {
  std::string text =
      "usage: vemar [--music] [--fullscreen | --window] [--skip-intro] [--save-dir DIR]\n"
      "             [--record FILE] [--replay FILE]\n"
      "       vemar --help | --version\n"
      "\n"
      "The Kingdom of Vemar, a turn-based fantasy role-playing game.\n"
      "\n"
      "  --music          music for this start, whatever the settings say\n"
      "  --fullscreen     play on the whole screen\n"
      "  --window         play in a window\n"
      "  --skip-intro     straight to the story screen\n"
      "  --save-dir DIR   keep the saved adventurer in DIR\n"
      "  --record FILE    record the run (every key, the dice's seed) in FILE\n"
      "  --replay FILE    play a recorded run back, from the same saved adventurer\n"
      "\n"
      "At the story screen a key brings the menu: C calls forth a new adventurer,\n"
      "J journeys on with the saved one, R shows the story again.\n"
      "\n"
      "Commands (one key each; every key costs a turn):\n"
      "  arrows  walk, sail, or turn and step below ground\n"
      "  A attack    C cast a spell   E enter        T transact (talk, trade)\n"
      "  Z status    R ready weapon   W wear armour  K climb a ladder\n"
      "  J jimmy lock  S search       O open door    G get chest\n"
      "  U use fountain or altar      B board       F fire cannon   X leave (X-it)\n"
      "  M music on/off   I inform position   L locate (with a sextant)\n"
      "  Space  pass a turn\n"
      "  Q      save (on the world map only; the game goes on)\n"
      "  Esc    quit without saving (with NumLock on)\n"
      "  Alt+Enter  window or full screen     F12  screenshot into your pictures folder\n"
      "\n";
  text +=
      "Saves:    " + (savesFolder.empty() ? std::string("(no home folder)") : savesFolder) + "\n";
  text += "Settings: " + (settingsFile.empty() ? std::string("(no home folder)") : settingsFile) +
          " (written at the first start in a window)\n";
  text += "The manual: man 6 vemar\n";
  return text;
}

}  // namespace vemar
