#pragma once
// What the fuzzers share: a check whose failure is a finding, a scratch
// folder holding a copy of the game's files for the fuzzers that play what
// they read, and a few small helpers.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace vemar::fuzz {

// A broken promise of the code under test: says what and stops the run, so
// that the fuzzer keeps the input.
[[noreturn]] void fail(const std::string& what);
inline void check(bool holds, const std::string& what) {
  if (!holds) fail(what);
}

inline std::string bytesOf(const std::uint8_t* data, std::size_t size) {
  return std::string(reinterpret_cast<const char*>(data), size);
}

// True when a message holds no byte that could drive a terminal.
bool printableText(std::string_view text);

// Makes a scratch folder with a copy of the game's compiled files (maps,
// town files, glyphs, title) and makes it the current folder; once.
void enterGameCopy();
// Puts the game's own copy of `name` back in the scratch folder (or removes
// the file when the game has none).
void restoreGameFile(const std::string& name);
// Writes a file of the scratch folder.
void writeFile(const std::string& name, std::string_view bytes);

// A stable hash, to derive choices from an input.
std::uint64_t hashOf(std::string_view bytes);

}  // namespace vemar::fuzz
