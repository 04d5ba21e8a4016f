// Golden pictures: the screens a player sees, compared pixel by pixel with
// the committed ones. Run with VEMAR_UPDATE_GOLDEN=1 to rewrite them on
// purpose; a picture that differs is left beside the test as <name>-Actual.png.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/Game.h"
#include "core/console/Png.h"
#include "tests/support/Golden.h"
#include "tests/support/Scenario.h"

namespace fs = std::filesystem;

namespace vemar {
namespace {

using test::freshPersona;
using test::Scenario;

struct GoldenCase {
  const char* name;
  std::map<int, int> stats;
  const char* keys;
};

TEST(Golden, ScreensMatchTheirPictures) {
  const GoldenCase cases[] = {
      {"start-screen", {}, ""},                        // the first turn at (0, 2)
      {"among-trees", {{posX, 29}, {posY, 54}}, "/"},  // stepping onto Coel among the trees
      {"dungeon-corridor", {{posX, 72}, {posY, 17}, {wornArmour, 3}}, "E"},
  };
  for (const auto& c : cases) {
    Scenario s;
    s.write("persona.dat", freshPersona("Bob", c.stats));
    s.write("link.dat", " 1 \r\n");
    s.run("VEMARCNJ", c.keys, 1);
    const std::string golden = std::string(VEMAR_SOURCE_DIR) + "/tests/golden/" + c.name + ".png";
    if (test::updatingGolden()) {
      fs::copy_file(s.screenshotPath(), golden, fs::copy_options::overwrite_existing);
      continue;
    }
    PngPicture want, got;
    std::string error;
    ASSERT_TRUE(readPng(golden, want, error)) << error;
    ASSERT_TRUE(readPng(s.screenshotPath(), got, error)) << error;
    const bool same =
        want.width == got.width && want.height == got.height && want.indices == got.indices;
    if (!same)
      fs::copy_file(s.screenshotPath(), std::string(c.name) + "-Actual.png",
                    fs::copy_options::overwrite_existing);
    EXPECT_TRUE(same) << c.name << " differs from its golden picture; see " << c.name
                      << "-Actual.png";
  }
}

}  // namespace
}  // namespace vemar
