#pragma once
// The `vemar` command: what a player types to play. It finds the game's
// programs (beside it in a game folder, in ../libexec/vemar when installed),
// enters the folder of the saves, and starts the launcher in its own place,
// with MUSICSWITCH when music is wanted. The launcher and the main game keep
// their command lines as they always were; what the options ask of them
// travels in the environment (VEMAR_FULLSCREEN, VEMAR_INTRO, VEMAR_RECORD,
// VEMAR_REPLAY).
//
//   Option             What it asks for
//   --music            music for this start, whatever the settings say
//   --fullscreen       the whole screen (VEMAR_FULLSCREEN=1)
//   --window           a window (VEMAR_FULLSCREEN=0)
//   --skip-intro       straight to the story screen (VEMAR_INTRO=skip)
//   --save-dir DIR     the saved adventurer in DIR instead of the player's
//                      data folder (made when missing)
//   --record FILE      the run recorded in FILE (VEMAR_RECORD)
//   --replay FILE      a recorded run played back (VEMAR_REPLAY); the
//                      recording brings its own command line, so the
//                      settings add no music to it
//   --help, --version  what the command is, and nothing is started

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/console/Settings.h"
#include "core/console/UserFolders.h"

namespace vemar {

inline constexpr const char* kVersion = "1.0.2";

struct CommandRequest {
  enum class Action { Play, Help, Version };
  Action action = Action::Play;
  bool music = false;
  std::optional<bool> fullscreen;
  bool skipIntro = false;
  std::string saveDir;  // "" for the layout's own
  std::string record;   // the recording to make, as given ("" for none)
  std::string replay;   // the recording to play back, as given
};

// Reads the arguments (without the program's name). False with `error`
// for an option it does not know or one that lacks its folder.
bool parseCommand(const std::vector<std::string>& args, CommandRequest& request,
                  std::string& error);

// Where the game lies for a `vemar` in `ownFolder`: a game folder holds the
// launcher beside it and keeps its saves there too; an installed tree holds
// it in ../libexec/vemar and keeps the saves in the player's data folder.
struct GameLayout {
  std::string programs;  // the folder of launcher, VEMARCNJ and roler
  std::string saves;     // where the saved adventurer lies unless --save-dir says
  bool installed = false;
};
std::optional<GameLayout> findGameLayout(const std::string& ownFolder, const UserPlaces& places,
                                         std::string& error);

// What the command then does: enter `saveDir`, set `environment`, and run
// `program` with `args`.
struct LaunchPlan {
  std::string program;
  std::vector<std::string> args;
  std::vector<std::pair<std::string, std::string>> environment;
  std::string saveDir;
};
// `settingsRead`: whether this run reads the player's settings at all (a
// window, or VEMAR_CONFIG); without them music comes only with --music, as
// the original launcher has it. `startFolder` is where the player ran the
// command: a recording named relatively lies there, not in the saves'
// folder the launcher starts in.
LaunchPlan planLaunch(const CommandRequest& request, const GameLayout& layout,
                      const Settings& settings, bool settingsRead, const std::string& startFolder);

// --help: the options, the command keys in brief, and where this player's
// saves and settings lie.
std::string helpText(const std::string& savesFolder, const std::string& settingsFile);

}  // namespace vemar
