#pragma once
// The game's files, all in the current folder: reading whole files and
// writing them so that a crash or a full disk never leaves a damaged one.

#include <optional>
#include <string>

namespace vemar {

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
