// The compilers as programs: a fault prints "file:line: what is wrong", ends
// with exit code 1 and leaves the compiled file as it was; success replaces
// it whole.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/support/Text.h"
#include "tools/SourceText.h"
#include "tools/TownSource.h"

namespace vemar {
namespace {

namespace fs = std::filesystem;

using test::fileText;

// The fixtures are found through the build-defined VEMAR_SOURCE_DIR, so the tests do not depend on
// the folder they are started from.
const std::string kFixtures = std::string(VEMAR_SOURCE_DIR) + "/tests/fixtures/tools/";

class ToolsProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each test works in its own folder named after the running test, so no test sees another's
    // output; removing it first clears whatever an interrupted earlier run left behind.
    dir_ = fs::temp_directory_path() /
           ("vemar_tools_" +
            std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Runs the compiler exactly as its main would, with argc 3 (program name, source, output). It
  // clears the captured messages first, so each call's errors are checked on their own, and
  // returns runCompiler's exit code.
  int run(const std::string& source, const fs::path& output) {
    std::string a0 = "citc", a1 = source, a2 = output.string();
    // std::string::data returns a writable pointer since C++17, which gives argv the char* entries
    // a command line would have; the three strings must outlive the call.
    char* argv[] = {a0.data(), a1.data(), a2.data(), nullptr};
    errors_.str("");
    return runCompiler(3, argv, "citc place<n>.town place<n>.cit", compileTownFile, errors_);
  }

  fs::path dir_;
  // Receives what runCompiler reports, in place of the process's error stream, so the tests can
  // compare the exact text.
  std::ostringstream errors_;
};

TEST_F(ToolsProgram, AFaultNamesFileAndLineAndLeavesTheOldFileAlone) {
  const fs::path out = dir_ / "place5.cit";
  {
    std::ofstream old(out, std::ios::binary);
    old << "the old town";
  }
  const std::string source = kFixtures + "place5.town";
  EXPECT_EQ(run(source, out), 1);
  EXPECT_EQ(errors_.str(), source +
                               ":6: this text may not hold a comma: only remarks and dialogues "
                               "(PlaceTexts 28..47) may\n");
  EXPECT_EQ(fileText(out), "the old town");
  // Exactly one entry in the folder means only the old file is there, with no partial or temporary
  // file beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1)
      << "no half file left";
}

TEST_F(ToolsProgram, AFaultWritesNoFileWhereThereWasNone) {
  const fs::path out = dir_ / "place5.cit";
  EXPECT_EQ(run(kFixtures + "place5.town", out), 1);
  // With no earlier file, a failed compile must leave the folder with nothing in it at all.
  EXPECT_TRUE(fs::is_empty(dir_));
}

TEST_F(ToolsProgram, SuccessReplacesTheFileWhole) {
  const fs::path out = dir_ / "place3.cit";
  {
    std::ofstream old(out, std::ios::binary);
    old << std::string(20000, 'x');  // longer than the new file: nothing of it may remain
  }
  EXPECT_EQ(run(kFixtures + "place3.town", out), 0) << errors_.str();
  EXPECT_EQ(errors_.str(), "");
  TownSource parsed;
  std::string expected;
  SourceFault fault;
  // The expected bytes come from compiling the same source in-process, so the program must have
  // written exactly these and nothing of the 20000 'x's.
  ASSERT_TRUE(compileTownSource(fileText(kFixtures + "place3.town"), parsed, expected, fault));
  EXPECT_EQ(fileText(out), expected);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1)
      << "no temporary file left";
}

TEST_F(ToolsProgram, AMissingSourceOrAWrongCallIsRefused) {
  const fs::path out = dir_ / "place3.cit";
  // A source that does not exist gives exit code 1, a message naming the path, and no output file.
  EXPECT_EQ(run((dir_ / "nowhere.town").string(), out), 1);
  EXPECT_NE(errors_.str().find("nowhere.town: cannot be opened"), std::string::npos)
      << errors_.str();
  EXPECT_FALSE(fs::exists(out));

  std::string a0 = "citc";
  char* argv[] = {a0.data(), nullptr};
  std::ostringstream errors;
  // With argc 1 only the program name is given, so runCompiler prints "usage: " followed by the
  // usage text it was handed, then a newline, and returns 1.
  EXPECT_EQ(runCompiler(1, argv, "citc place<n>.town place<n>.cit", compileTownFile, errors), 1);
  EXPECT_EQ(errors.str(), "usage: citc place<n>.town place<n>.cit\n");
}

TEST_F(ToolsProgram, AFolderThatCannotBeWrittenIsReported) {
  // The output's folder is never created, so writing fails and the compiler reports it with exit
  // code 1.
  const fs::path out = dir_ / "missing-folder" / "place3.cit";
  EXPECT_EQ(run(kFixtures + "place3.town", out), 1);
  EXPECT_NE(errors_.str().find("cannot be written"), std::string::npos) << errors_.str();
}

TEST(ToolsSourceText, CommentsLinesAndNumbers) {
  // A CR before LF is dropped, empty lines are kept, and a last line without a line end still
  // counts as a line.
  EXPECT_EQ(sourceLines("a\r\nb\n\nc"), (std::vector<std::string>{"a", "b", "", "c"}));
  EXPECT_TRUE(isBlankOrComment("   # note"));
  EXPECT_TRUE(isBlankOrComment(" \t "));
  EXPECT_FALSE(isBlankOrComment("x # note"));
  EXPECT_EQ(withoutComment("arrival 5 6    # where"), "arrival 5 6");
  // A '#' inside a word such as "No#1" stays part of the text, while one at the start of the line
  // or after a blank begins a note; trailing blanks go in both cases.
  EXPECT_EQ(withoutComment("text: No#1 here  "), "text: No#1 here");
  EXPECT_EQ(withoutComment("#all"), "");
  struct Case {
    const char* word;
    bool good;
    long value;
  };
  // The range is inclusive at both ends. A single leading '+' or '-' is allowed; an empty word, a
  // lone sign, a doubled sign, letters or a decimal point are all refused.
  const Case cases[] = {{"0", true, 0},         {"-1", true, -1},    {"+7", true, 7},
                        {"32767", true, 32767}, {"32768", false, 0}, {"-32769", false, 0},
                        {"", false, 0},         {"-", false, 0},     {"5x", false, 0},
                        {"x5", false, 0},       {"1.5", false, 0},   {"+-3", false, 0}};
  for (const Case& c : cases) {
    // The sentinel 12345 shows that a refused word leaves the output untouched.
    long v = 12345;
    EXPECT_EQ(parseInteger(c.word, -32768, 32767, v), c.good) << c.word;
    EXPECT_EQ(v, c.good ? c.value : 12345) << c.word;
  }
  int place = 99;
  // The folders are ignored, and the word must be "place", then a signed number, then exactly the
  // given extension; -1 is accepted here because no range is checked.
  EXPECT_TRUE(placeNumberFromFileName("data/maps/place-1.map", ".map", place));
  EXPECT_EQ(place, -1);
  EXPECT_TRUE(placeNumberFromFileName("place16.map", ".map", place));
  EXPECT_EQ(place, 16);
  EXPECT_FALSE(placeNumberFromFileName("place.map", ".map", place));
  EXPECT_FALSE(placeNumberFromFileName("castle3.map", ".map", place));
  EXPECT_FALSE(placeNumberFromFileName("place3.town", ".map", place));
}

}  // namespace
}  // namespace vemar
