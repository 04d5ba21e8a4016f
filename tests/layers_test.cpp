// The layer check (scripts/check-layers.sh) on small source trees: it must
// let the includes of the allowed order pass and name every one that breaks
// it. The real tree is checked by the LayerCheck test of its own.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace vemar {
namespace {

struct CheckResult {
  int exitCode;
  std::string output;
};

// Runs the check on a scratch tree holding one file with one include line.
CheckResult checkTree(const std::string& file, const std::string& includeLine) {
  std::string templ = (fs::temp_directory_path() / "vemar-layers-XXXXXX").string();
  const fs::path root = ::mkdtemp(templ.data());
  fs::create_directories((root / file).parent_path());
  std::ofstream(root / file) << "// a file of the tree\n#include <string>\n" << includeLine << "\n";
  const std::string command = "bash " + std::string(VEMAR_SOURCE_DIR) +
                              "/scripts/check-layers.sh " + root.string() + " 2>&1";
  CheckResult result{-1, ""};
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) result.output += buffer;
    const int status = ::pclose(pipe);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  fs::remove_all(root);
  return result;
}

struct LayerCase {
  const char* file;
  const char* includeLine;
  bool allowed;
};

TEST(CheckLayersScript, PassesTheOrderAndNamesEveryBreak) {
  const LayerCase cases[] = {
      {"core/Game.h", "#include \"core/console/Console.h\"", true},
      {"core/glyphs/GlyphTable.cpp", "#include \"core/console/Console.h\"", true},
      {"sound/Sound.cpp", "#include \"core/Tones.h\"", true},
      {"town/Transact.cpp", "#include \"sound/Sound.h\"", true},
      {"launcher/Launcher.cpp", "#include \"sound/Song.h\"", true},
      {"game/TurnLoop.cpp", "#include \"world/World.h\"", true},
      {"core/Places.cpp", "#include \"Tiles.h\"", true},  // no folder: its own
      {"core/Game.h", "#include \"sound/Opl2Driver.h\"", false},
      {"core/console/Console.cpp", "#include \"core/Game.h\"", false},
      {"core/glyphs/GlyphTable.cpp", "#include \"core/Game.h\"", false},
      {"sound/Sound.cpp", "#include \"combat/Combat.h\"", false},
      {"combat/Spells.cpp", "#include \"world/World.h\"", false},
      {"world/Doors.cpp", "#include \"combat/Combat.h\"", false},
      {"town/Transact.cpp", "#include \"world/World.h\"", false},
      {"world/Step.cpp", "#include \"game/TurnLoop.h\"", false},
      {"launcher/Launcher.cpp", "#include \"game/Startup.h\"", false},
      {"game/Startup.cpp", "#include \"launcher/Launcher.h\"", false},
      {"core/View.cpp", "#include \"tests/support/TestGame.h\"", false},
      {"core/View.cpp", "  #  include \"town/Town.h\"", false},
      {"core/console/AudioOutput.cpp", "#include <SDL.h>", true},
      {"sound/MusicService.cpp", "#include <SDL.h>", false},
      {"launcher/Launcher.cpp", "#include <SDL2/SDL_audio.h>", false},
  };
  for (const LayerCase& c : cases) {
    const CheckResult r = checkTree(c.file, c.includeLine);
    if (c.allowed) {
      EXPECT_EQ(r.exitCode, 0) << c.file << ": " << c.includeLine << "\n" << r.output;
    } else {
      EXPECT_EQ(r.exitCode, 1) << c.file << ": " << c.includeLine << "\n" << r.output;
      // The file, the line of the include and the include itself are named.
      const std::string line = c.includeLine;
      const std::string quoted = line.substr(line.find_first_of("\"<"));
      EXPECT_NE(r.output.find(std::string(c.file) + ":3: includes " + quoted), std::string::npos)
          << r.output;
    }
  }
}

TEST(CheckLayersScript, FilesOutsideTheLayersAreNotHeld) {
  // The tools and the tests may use whatever they need.
  EXPECT_EQ(checkTree("tools/content_check.cpp", "#include \"combat/Combat.h\"").exitCode, 0);
  EXPECT_EQ(checkTree("tests/town_test.cpp", "#include \"game/TurnLoop.h\"").exitCode, 0);
}

}  // namespace
}  // namespace vemar
