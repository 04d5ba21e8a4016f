// The game on the desktop: its desktop entry and its metainfo pass the
// validators the distributions run, and they name one id, the one the icon
// files carry. The validators come from scripts/setup.sh; without them the
// checks say so and skip.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "tests/support/Text.h"
#include "tools/Icon.h"

namespace vemar {
namespace {

namespace fs = std::filesystem;

using test::fileText;

const fs::path kDesktopDir = fs::path(VEMAR_SOURCE_DIR) / "data" / "desktop";
const std::string kId = kDesktopId;

bool haveProgram(const std::string& name) {
  return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0;
}

class DesktopFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // One folder per test and process: ctest runs the tests side by side.
    dir_ = fs::temp_directory_path() /
           ("vemar_desktop_test_" +
            std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
            std::to_string(getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Runs a command; what it printed (standard output and error) comes back.
  int run(const std::string& command, std::string& output) {
    const fs::path file = dir_ / "output.txt";
    const int status = std::system((command + " >" + file.string() + " 2>&1").c_str());
    output = fileText(file);
    return status;
  }

  fs::path dir_;
};

TEST_F(DesktopFiles, TheDesktopEntryIsValid) {
  if (!haveProgram("desktop-file-validate"))
    GTEST_SKIP() << "desktop-file-validate is not installed (scripts/setup.sh installs it)";
  std::string output;
  EXPECT_EQ(run("desktop-file-validate " + (kDesktopDir / (kId + ".desktop")).string(), output), 0);
  EXPECT_EQ(output, "");
}

TEST_F(DesktopFiles, TheMetainfoIsValidWithoutAWarning) {
  if (!haveProgram("appstreamcli"))
    GTEST_SKIP() << "appstreamcli is not installed (scripts/setup.sh installs it)";
  std::string output;
  EXPECT_EQ(run("appstreamcli validate --no-net --strict " +
                    (kDesktopDir / (kId + ".metainfo.xml")).string(),
                output),
            0)
      << output;
}

// As installed: the metainfo finds its desktop entry and its icons.
TEST_F(DesktopFiles, TheInstalledTreeHoldsTogether) {
  if (!haveProgram("appstreamcli"))
    GTEST_SKIP() << "appstreamcli is not installed (scripts/setup.sh installs it)";
  const fs::path share = dir_ / "tree" / "usr" / "share";
  fs::create_directories(share / "metainfo");
  fs::create_directories(share / "applications");
  fs::copy_file(kDesktopDir / (kId + ".metainfo.xml"),
                share / "metainfo" / (kId + ".metainfo.xml"));
  fs::copy_file(kDesktopDir / (kId + ".desktop"), share / "applications" / (kId + ".desktop"));
  std::ostringstream errors;
  ASSERT_EQ(makeIcons(std::string(VEMAR_SOURCE_DIR) + "/data/glyphs.txt",
                      (share / "icons").string(), kGameIcon, errors),
            0)
      << errors.str();
  std::string output;
  EXPECT_EQ(run("appstreamcli validate-tree --no-net --strict " + (dir_ / "tree").string(), output),
            0)
      << output;
}

// The names the files share: the icon, the command, the categories.
TEST(DesktopNames, EntryAndMetainfoNameOneGame) {
  const std::string entry = fileText(kDesktopDir / (kId + ".desktop"));
  const std::string meta = fileText(kDesktopDir / (kId + ".metainfo.xml"));
  EXPECT_NE(entry.find("\nName=The Kingdom of Vemar\n"), std::string::npos);
  EXPECT_NE(entry.find("\nIcon=" + kId + "\n"), std::string::npos);
  EXPECT_NE(entry.find("\nExec=vemar\n"), std::string::npos);
  EXPECT_NE(entry.find("\nCategories=Game;RolePlaying;\n"), std::string::npos);
  EXPECT_NE(meta.find("<id>" + kId + "</id>"), std::string::npos);
  EXPECT_NE(meta.find("<launchable type=\"desktop-id\">" + kId + ".desktop</launchable>"),
            std::string::npos);
  EXPECT_NE(meta.find("<binary>vemar</binary>"), std::string::npos);
  EXPECT_NE(meta.find("<name>The Kingdom of Vemar</name>"), std::string::npos);
  EXPECT_NE(meta.find("<release version=\"1.0.2\""), std::string::npos);
}

}  // namespace
}  // namespace vemar
