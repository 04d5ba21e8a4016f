#pragma once
// The game's files: the saves and the hand-off in the current folder, the
// read-only data in the data folder; reading whole files and writing them so
// that a crash or a full disk never leaves a damaged one.

#include <optional>
#include <string>

namespace vemar {

// Where the game's read-only data lies (the glyphs, the maps, the towns, the
// title picture, the songs), for a program in `programFolder`: that folder
// itself when the data is beside it (the build folder, an unpacked game
// folder), else `programFolder`/../../share/vemar when it is there (the
// installed tree: programs in libexec/vemar, data in share/vemar), else the
// current folder. "" stands for the current folder.
std::string dataFolderFor(const std::string& programFolder);
// The data folder of this program, found once.
const std::string& dataFolder();
// Where the data file `name` is read from: the name alone when the data is in
// the current folder (so messages name the file as before), else the path.
std::string dataFile(const std::string& name);
// The folder this program's executable lies in.
std::string programFolder();

// The whole file, or nothing when it cannot be read.
std::optional<std::string> readWholeFile(const std::string& path);
bool fileExists(const std::string& path);
// Writes `data` to a temporary file beside `path` (`path` + ".new"), flushes
// it to the disk, renames it over `path` and flushes the folder, so that the
// new file survives a power cut. On a fault returns false with one line in
// `error`; the old file is then untouched.
bool writeFileSafely(const std::string& path, const std::string& data, std::string& error);
// Removes the temporary file that a save killed half-way left beside `path`
// (the old file is whole: the temporary was never renamed). True when one was there.
bool removeStaleTemporary(const std::string& path);
bool removeFile(const std::string& path);

}  // namespace vemar
