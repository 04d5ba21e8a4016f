/*
 * Finds the read-only data folder, reads whole files and replaces files without leaving a damaged
 * one. The data folder is found once: the folder of the executable, taken from /proc/self/exe, or
 * share/vemar two levels above it, whichever holds the glyph file first. `dataFile` then joins
 * names onto that folder. `writeFileSafely` writes a temporary beside the target, syncs it,
 * renames it over the target and syncs the folder; any failure removes the temporary and leaves
 * one error line.
 */
#include "core/console/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "core/console/FileKeeping.h"

namespace vemar {

namespace {

// Every data folder holds the glyph file; it tells the folder.
constexpr const char* kDataMark = "vemar.FNT";

// Compares device and inode, so "." and an absolute path to the same folder count as one; false if
// either stat fails.
bool sameFolder(const std::string& a, const std::string& b) {
  struct stat sa {
  }, sb{};
  return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

}  // namespace

std::string programFolder() {
  char path[4096];
  // readlink does not end the path with a zero, so one byte is kept free for it.
  const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return ".";
  path[n] = '\0';
  const std::string p(path);
  const std::size_t slash = p.rfind('/');
  // For example, "/opt/vemar/game" gives "/opt/vemar", and "/game" gives "/".
  return slash == std::string::npos ? "." : (slash == 0 ? "/" : p.substr(0, slash));
}

std::string dataFolderFor(const std::string& programFolder) {
  for (const std::string& folder : {programFolder, programFolder + "/../../share/vemar"}) {
    if (!fileExists(folder + "/" + kDataMark)) continue;
    // When the data is in the current folder, "" is returned, so `dataFile` keeps bare names.
    return sameFolder(folder, ".") ? "" : folder;
  }
  return "";
}

const std::string& dataFolder() {
  static const std::string folder = dataFolderFor(programFolder());
  return folder;
}

std::string dataFile(const std::string& name) {
  const std::string& folder = dataFolder();
  return folder.empty() ? name : folder + "/" + name;
}

std::optional<std::string> readWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream data;
  data << in.rdbuf();
  // An empty file gives "", not nothing.
  if (in.bad()) return std::nullopt;
  return data.str();
}

bool fileExists(const std::string& path) { return ::access(path.c_str(), F_OK) == 0; }

namespace {

std::string temporaryBeside(const std::string& path) { return path + ".new"; }

}  // namespace

bool writeFileSafely(const std::string& path, const std::string& data, std::string& error) {
  const std::string temporary = temporaryBeside(path);
  // A temporary left by an earlier write, or a link put in its place, is
  // never written through: the new one is a file of its own.
  ::unlink(temporary.c_str());
  // O_EXCL with O_NOFOLLOW fails if anything has reappeared at the temporary path.
  const int fd =
      ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
  if (fd < 0) {
    error = path + ": cannot be written (" + std::strerror(errno) + ")";
    return false;
  }
  std::size_t written = 0;
  while (written < data.size()) {
    // Short writes continue from where they stopped; a write interrupted by a signal is retried.
    const ssize_t n = ::write(fd, data.data() + written, data.size() - written);
    if (n < 0) {
      if (errno == EINTR) continue;
      error = path + ": cannot be written (" + std::strerror(errno) + ")";
      ::close(fd);
      ::unlink(temporary.c_str());
      return false;
    }
    written += static_cast<std::size_t>(n);
  }
  // The data reaches the disk before the rename makes it visible.
  if (::fsync(fd) != 0 || ::close(fd) != 0) {
    error = path + ": cannot be written (" + std::strerror(errno) + ")";
    ::unlink(temporary.c_str());
    return false;
  }
  if (std::rename(temporary.c_str(), path.c_str()) != 0) {
    error = path + ": cannot be replaced (" + std::strerror(errno) + ")";
    ::unlink(temporary.c_str());
    return false;
  }
  console::keepWrittenFile(path);
  return true;
}

bool removeStaleTemporary(const std::string& path) {
  const std::string temporary = temporaryBeside(path);
  // False when there was no temporary or it could not be removed.
  return ::unlink(temporary.c_str()) == 0;
}

bool removeFile(const std::string& path) { return std::remove(path.c_str()) == 0; }

}  // namespace vemar
