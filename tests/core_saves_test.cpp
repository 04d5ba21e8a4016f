// Saves that survive the worst moment: a program killed in the middle of
// writing persona.dat leaves the old save whole and its half-written
// temporary is cleared away by the next start; the temporary is never
// written through a link.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/console/Files.h"
#include "tests/support/Scenario.h"
#include "tests/support/Text.h"

namespace fs = std::filesystem;

namespace vemar {
namespace {

using test::fileText;

TEST(Saves, WhatAKilledSaveLeftIsClearedAtTheNextStart) {
  struct Case {
    const char* program;
    const char* keys;
    bool handOff;  // the main game needs the launcher's mark
  };
  // The main game quits at once; the launcher ends when its keys run out.
  const Case cases[] = {{"VEMARCNJ", "<Esc>", true}, {"launcher", "", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program);
    test::Scenario s;
    const std::string save = test::freshPersona("Bob");
    s.write("persona.dat", save);
    s.write("persona.dat.new", " 1 \r\n 2 \r\n");  // cut off after two lines
    s.write("link.dat.new", " 1");
    if (c.handOff) s.write("link.dat", " 1 \r\n");
    s.run(c.program, c.keys);
    EXPECT_FALSE(s.exists("persona.dat.new")) << "the half-written save stays behind";
    EXPECT_EQ(s.read("persona.dat"), save) << "the last whole save is the save";
    if (!c.handOff) {
      EXPECT_FALSE(s.exists("link.dat.new"));
    }
  }
}

class SafeWrite : public ::testing::Test {
 protected:
  void SetUp() override {
    char dir[] = "/tmp/vemar-save-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    dir_ = dir;
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  std::string path(const std::string& name) const { return dir_ + "/" + name; }
  void put(const std::string& name, const std::string& content) const {
    std::ofstream(path(name), std::ios::binary) << content;
  }
  std::string dir_;
};

TEST_F(SafeWrite, ReplacesTheFileAndLeavesNoTemporary) {
  put("persona.dat", "old");
  std::string error;
  ASSERT_TRUE(writeFileSafely(path("persona.dat"), "new save", error)) << error;
  EXPECT_EQ(fileText(path("persona.dat")), "new save");
  EXPECT_FALSE(fs::exists(path("persona.dat.new")));
  // A temporary left by a killed save is replaced, not appended to.
  put("persona.dat.new", "a much longer half-written save of an earlier run");
  ASSERT_TRUE(writeFileSafely(path("persona.dat"), "third", error)) << error;
  EXPECT_EQ(fileText(path("persona.dat")), "third");
  EXPECT_FALSE(removeStaleTemporary(path("persona.dat"))) << "nothing is left to clear";
}

TEST_F(SafeWrite, NeverWritesThroughALinkInTheTemporarysPlace) {
  put("persona.dat", "old");
  put("elsewhere", "keep me");
  ASSERT_EQ(symlink(path("elsewhere").c_str(), path("persona.dat.new").c_str()), 0);
  std::string error;
  ASSERT_TRUE(writeFileSafely(path("persona.dat"), "new save", error)) << error;
  EXPECT_EQ(fileText(path("persona.dat")), "new save");
  EXPECT_EQ(fileText(path("elsewhere")), "keep me");
  struct stat st {};
  ASSERT_EQ(lstat(path("persona.dat").c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode)) << "the save is a file of its own";
}

TEST_F(SafeWrite, AFolderThatIsNotThereFailsAndLeavesNothing) {
  std::string error;
  EXPECT_FALSE(writeFileSafely(path("gone/persona.dat"), "save", error));
  EXPECT_NE(error.find("gone/persona.dat: cannot be written"), std::string::npos) << error;
  EXPECT_FALSE(fs::exists(path("gone")));
}

}  // namespace
}  // namespace vemar
