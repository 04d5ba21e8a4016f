#pragma once
// The game's files, all in the current folder: reading whole files and
// writing them so that a crash or a full disk never leaves a damaged one.

#include <optional>
#include <string>

namespace vemar {

// The whole file, or nothing when it cannot be read.
std::optional<std::string> readWholeFile(const std::string& path);
bool fileExists(const std::string& path);
// Writes `data` to a temporary file beside `path`, flushes it to the disk
// and renames it over `path`. On a fault returns false with one line in
// `error`; the old file is then untouched.
bool writeFileSafely(const std::string& path, const std::string& data, std::string& error);
bool removeFile(const std::string& path);

}  // namespace vemar
