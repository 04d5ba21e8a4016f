#pragma once
// A copy of the game folder, made the current folder for the length of a
// benchmark, with an adventurer of the benchmark's choosing.

#include <filesystem>
#include <string>

#include "core/Persona.h"

namespace vemar::bench {

class ScratchFolder {
 public:
  ScratchFolder(const std::string& name, const Persona& adventurer)
      : dir_(std::filesystem::temp_directory_path() / name),
        home_(std::filesystem::current_path()) {
    namespace fs = std::filesystem;
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    for (const auto& e : fs::directory_iterator(VEMAR_GAME_DIR)) {
      if (e.is_regular_file()) fs::copy_file(e.path(), dir_ / e.path().filename());
    }
    fs::current_path(dir_);
    std::string error;
    writePersonaFile("persona.dat", adventurer, error);
  }
  ~ScratchFolder() {
    std::filesystem::current_path(home_);
    std::filesystem::remove_all(dir_);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

 private:
  std::filesystem::path dir_, home_;
};

}  // namespace vemar::bench
