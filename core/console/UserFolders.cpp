/*
 * Finds the per-user folders where the game keeps its data, settings and state, following the XDG
 * base directory rules with HOME as the fallback, and finds the user's pictures folder from
 * user-dirs.dirs. userPlacesFromEnvironment gathers the raw variables once; the folder functions
 * only combine them, so they can be tested with made-up UserPlaces. makeFolders creates a chosen
 * folder together with its parents.
 */
#include "core/console/UserFolders.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "core/console/Files.h"

namespace vemar {

namespace {

std::string env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

// XDG variables holding a relative path are treated as unset, as the base directory spec asks.
bool absolute(const std::string& path) { return !path.empty() && path[0] == '/'; }

// $XDG_..._HOME/vemar, or HOME/fallback/vemar when the variable is of no use.
std::string gameFolderUnder(const std::string& xdg, const std::string& home, const char* fallback) {
  // With XDG_CONFIG_HOME unset, HOME /home/a and the fallback .config, this gives
  // /home/a/.config/vemar; with no usable variable and no home it gives "".
  if (absolute(xdg)) return xdg + "/vemar";
  if (home.empty()) return "";
  return home + "/" + fallback + "/vemar";
}

}  // namespace

UserPlaces userPlacesFromEnvironment() {
  UserPlaces p;
  p.home = env("HOME");
  if (p.home.empty()) {
    // An empty or unset HOME falls back to the password database entry of the running user.
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) p.home = pw->pw_dir;
  }
  p.dataHome = env("XDG_DATA_HOME");
  p.configHome = env("XDG_CONFIG_HOME");
  p.stateHome = env("XDG_STATE_HOME");
  return p;
}

std::string userDataFolder(const UserPlaces& places) {
  return gameFolderUnder(places.dataHome, places.home, ".local/share");
}

std::string userConfigFolder(const UserPlaces& places) {
  return gameFolderUnder(places.configHome, places.home, ".config");
}

std::string userStateFolder(const UserPlaces& places) {
  return gameFolderUnder(places.stateHome, places.home, ".local/state");
}

std::string picturesFolder(const std::string& home, const std::string& userDirsText) {
  std::istringstream lines(userDirsText);
  std::string line;
  std::string found;
  // Every matching line is read, and a later valid one replaces an earlier one, so the last usable
  // XDG_PICTURES_DIR in the file wins.
  while (std::getline(lines, line)) {
    const std::size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line[start] == '#') continue;
    const std::string key = "XDG_PICTURES_DIR=";
    if (line.compare(start, key.size(), key) != 0) continue;
    std::string value = line.substr(start + key.size());
    while (!value.empty() && (value.back() == ' ' || value.back() == '\t' || value.back() == '\r'))
      value.pop_back();
    // The value is quoted, and may begin with $HOME; nothing else is expanded.
    if (value.size() < 2 || value.front() != '"' || value.back() != '"') continue;
    value = value.substr(1, value.size() - 2);
    // $HOME is expanded only as a whole word: "$HOME/Bilder" with home /home/a becomes
    // /home/a/Bilder, while "$HOMEX" stays as it is and is then dropped because it is not
    // absolute.
    if (value.rfind("$HOME", 0) == 0 && (value.size() == 5 || value[5] == '/'))
      value = home + value.substr(5);
    if (absolute(value)) found = value;
  }
  if (!found.empty()) return found;
  // Without a usable line the result is home/Pictures, or "" when there is no home.
  return home.empty() ? "" : home + "/Pictures";
}

std::string picturesFolder(const UserPlaces& places) {
  // Looks for user-dirs.dirs in the same config folder the XDG rules pick; a missing file is read
  // as empty text and gives the fallback.
  const std::string config =
      absolute(places.configHome) ? places.configHome : places.home + "/.config";
  const auto text = readWholeFile(config + "/user-dirs.dirs");
  return picturesFolder(places.home, text ? *text : "");
}

bool makeFolders(const std::string& folder, std::string& error) {
  if (folder.empty()) {
    error = "no folder given";
    return false;
  }
  // Makes each prefix that ends before a slash, then the whole path; starting at 1 skips the root
  // of an absolute path. Folders are made private (0700), and folders that already exist are
  // accepted.
  for (std::size_t at = 1; at <= folder.size(); ++at) {
    if (at != folder.size() && folder[at] != '/') continue;
    const std::string part = folder.substr(0, at);
    if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
      error = part + ": cannot be made (" + std::strerror(errno) + ")";
      return false;
    }
  }
  struct stat st {};
  // mkdir also reports EEXIST when a file has the name, so the final stat checks that a folder
  // stands there.
  if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    error = folder + ": is not a folder";
    return false;
  }
  return true;
}

}  // namespace vemar
