/*
 * Shared helpers for the fuzzers. A check that fails prints a finding and aborts. enterGameCopy
 * makes a scratch folder once, copies the selected game files into it, keeps their bytes in a map,
 * and makes that folder current. Because of that, restoreGameFile and writeFile act on bare names
 * inside the copy, so they depend on enterGameCopy having run first. hashOf gives the same 64-bit
 * value for the same bytes on every run.
 */
#include "fuzz/FuzzSupport.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>

#include "core/console/Files.h"

namespace fs = std::filesystem;

namespace vemar::fuzz {

void fail(const std::string& what) {
  std::fprintf(stderr, "\nFINDING: %s\n", what.c_str());
  // abort does not flush stdio streams, so the message is pushed out before the process dies.
  std::fflush(stderr);
  std::abort();
}

bool printableText(std::string_view text) {
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    // Tab, newline and carriage return fail along with the other control bytes, as does every byte
    // from DEL up; empty text passes.
    if (byte < 0x20 || byte >= 0x7F) return false;
  }
  return true;
}

namespace {
// Maps a file name to the game's original bytes; enterGameCopy fills it and restoreGameFile reads
// it.
std::map<std::string, std::string>& gameFiles() {
  static std::map<std::string, std::string> files;
  return files;
}
}  // namespace

void enterGameCopy() {
  static bool entered = false;
  if (entered) return;
  entered = true;
  // /dev/shm is memory-backed where it exists, so the many file writes of a run avoid the disk.
  const fs::path base =
      fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
  std::string folder = (base / "vemar-fuzz-XXXXXX").string();
  // mkdtemp rewrites the trailing XXXXXX inside folder's own buffer, so afterwards folder holds
  // the real path.
  if (!::mkdtemp(folder.data())) fail("cannot make a scratch folder");
  for (const auto& entry : fs::directory_iterator(VEMAR_GAME_DIR)) {
    const std::string name = entry.path().filename().string();
    if (!entry.is_regular_file()) continue;
    // Prefix test: names starting with "place" pass, as do exactly the two named files.
    if (name.rfind("place", 0) != 0 && name != "vemar.FNT" && name != "title.dat") continue;
    const auto bytes = readWholeFile(entry.path().string());
    if (!bytes) fail("cannot read " + entry.path().string());
    gameFiles()[name] = *bytes;
    fs::copy_file(entry.path(), fs::path(folder) / name);
  }
  if (gameFiles().count("place0.dat") == 0) fail(std::string("no game files in ") + VEMAR_GAME_DIR);
  // From here on, relative names resolve inside the copy, so the game directory itself is never
  // written.
  if (::chdir(folder.c_str()) != 0) fail("cannot enter " + folder);
  // The folder goes with the fuzzer; a killed run leaves it to the system.
  static const std::string kept = folder;
  // The lambda captures nothing so it can convert to atexit's function pointer, which is why the
  // path is kept in a static; the error_code overload keeps a failed removal from throwing during
  // exit.
  std::atexit([] {
    std::error_code ec;
    fs::remove_all(kept, ec);
  });
}

void restoreGameFile(const std::string& name) {
  const auto it = gameFiles().find(name);
  if (it == gameFiles().end()) {
    // A name the game never had, such as a file a run created, is deleted; a failed removal is
    // ignored.
    std::remove(name.c_str());
    return;
  }
  writeFile(name, it->second);
}

void writeFile(const std::string& name, std::string_view bytes) {
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) fail("cannot write " + name);
}

std::uint64_t hashOf(std::string_view bytes) {
  std::uint64_t h = 1469598103934665603ull;  // FNV-1a
  for (const char c : bytes) {
    h ^= static_cast<unsigned char>(c);
    h *= 1099511628211ull;
  }
  return h;
}

}  // namespace vemar::fuzz
