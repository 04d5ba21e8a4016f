// vemar: the command a player starts the game with (see launcher/Command.h).
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "core/console/Files.h"
#include "core/console/Settings.h"
#include "core/console/UserFolders.h"
#include "launcher/Command.h"

// Takes the player's command, answers version and help requests at once, and otherwise finds the
// game's layout, loads the settings and turns everything into a launch plan. The plan decides the
// saves' folder, the environment and the arguments, and the process then replaces itself with the
// launcher program. Before that it makes the saves' folder, moves into it and sets the plan's
// environment variables. Exit status 2 means the arguments could not be parsed; 1 means any later
// failure.
int main(int argc, char** argv) {
  using namespace vemar;
  const std::vector<std::string> args(argv + 1, argv + argc);
  CommandRequest request;
  std::string error;
  if (!parseCommand(args, request, error)) {
    std::cerr << "vemar: " << error << "\n";
    return 2;
  }
  if (request.action == CommandRequest::Action::Version) {
    std::cout << "vemar " << kVersion << "\n";
    return 0;
  }
  const UserPlaces places = userPlacesFromEnvironment();
  const auto layout = findGameLayout(programFolder(), places, error);
  // Help is answered before the layout is checked, so it works even when no layout was found; it
  // shows the requested saves' folder, else the layout's, else an empty one.
  if (request.action == CommandRequest::Action::Help) {
    std::cout << helpText(request.saveDir.empty() && layout ? layout->saves : request.saveDir,
                          settingsPath());
    return 0;
  }
  if (!layout) {
    std::cerr << "vemar: " << error << "\n";
    return 1;
  }

  const char* display = std::getenv("VEMAR_DISPLAY");
  const bool headless = display != nullptr && std::string(display) == "headless";
  const Settings settings = loadSettings(headless, false);
  // The launcher starts in the saves' folder: a recording named relatively
  // is taken from the folder the player is in now.
  std::error_code here;
  const std::string startFolder = std::filesystem::current_path(here).string();
  for (const std::string* file : {&request.record, &request.replay}) {
    // Only a relative path is refused, and only when the current folder could not be read;
    // startFolder is then empty and could not anchor it.
    if (here && !file->empty() && file->front() != '/') {
      std::cerr << "vemar: " << *file << ": the current folder is gone (" << here.message()
                << "); give its full path\n";
      return 1;
    }
  }
  const LaunchPlan plan =
      planLaunch(request, *layout, settings, settingsInUse(headless), startFolder);

  if (!makeFolders(plan.saveDir, error)) {
    std::cerr << "vemar: the saves' folder " << error << "\n";
    return 1;
  }
  // The folder must exist before the move, which is why makeFolders comes first.
  if (::chdir(plan.saveDir.c_str()) != 0) {
    std::cerr << "vemar: " << plan.saveDir << ": " << std::strerror(errno) << "\n";
    return 1;
  }
  // The plan's values overwrite any already set, and the launcher inherits them through execv.
  for (const auto& [name, value] : plan.environment) ::setenv(name.c_str(), value.c_str(), 1);

  std::vector<std::string> words{"launcher"};
  words.insert(words.end(), plan.args.begin(), plan.args.end());
  std::vector<char*> launcherArgs;
  launcherArgs.reserve(words.size() + 1);
  // execv wants non-const pointers; they point into `words`, which lives until execv, and the list
  // ends with the null pointer execv requires.
  for (std::string& w : words) launcherArgs.push_back(w.data());
  launcherArgs.push_back(nullptr);
  ::execv(plan.program.c_str(), launcherArgs.data());
  // execv returns only when the program could not be started.
  std::cerr << "vemar: " << plan.program << ": " << std::strerror(errno) << "\n";
  return 1;
}
