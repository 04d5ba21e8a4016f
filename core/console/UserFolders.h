#pragma once
// The player's own folders, as the desktop's conventions name them: where
// the saved adventurer, the settings, the remembered state and the
// screenshots go when the game is installed. The game's data lies elsewhere,
// read-only (see Files.h, dataFile).

#include <string>

namespace vemar {

// What a user's folders are made from: the environment at the moment.
struct UserPlaces {
  std::string home;        // $HOME, else the password file's
  std::string dataHome;    // $XDG_DATA_HOME
  std::string configHome;  // $XDG_CONFIG_HOME
  std::string stateHome;   // $XDG_STATE_HOME
};
UserPlaces userPlacesFromEnvironment();

// The game's folder under each: $XDG_DATA_HOME/vemar (~/.local/share/vemar),
// $XDG_CONFIG_HOME/vemar (~/.config/vemar), $XDG_STATE_HOME/vemar
// (~/.local/state/vemar). A variable that is unset, empty or not an absolute
// path counts as unset, as the conventions say. "" when there is no home.
std::string userDataFolder(const UserPlaces& places);
std::string userConfigFolder(const UserPlaces& places);
std::string userStateFolder(const UserPlaces& places);

// The pictures folder as `xdg-user-dir PICTURES` names it: the
// XDG_PICTURES_DIR line of `userDirsText` (the user-dirs.dirs file, "$HOME"
// in it standing for the home), else HOME/Pictures.
std::string picturesFolder(const std::string& home, const std::string& userDirsText);
// The same from the user's own user-dirs.dirs.
std::string picturesFolder(const UserPlaces& places);

// Makes `folder` and every missing folder above it (mode 0700 for new ones).
// False with `error` when it is not a folder afterwards.
bool makeFolders(const std::string& folder, std::string& error);

}  // namespace vemar
