// The manual page made from the player's manual: each Markdown construct the
// manual uses becomes the roff it should, a construct the page could not show
// is a fault with its line, and the real manual comes out as a page groff
// reads without a single warning.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "tests/support/Text.h"
#include "tools/ManPage.h"

namespace vemar {
namespace {

namespace fs = std::filesystem;

using test::fileText;

// A fixed header keeps the expected roff in the tables below independent of the real build.
ManPageHeader testHeader() {
  ManPageHeader h;
  h.date = "2026-12-13";
  h.source = "vemar 1.0.2";
  h.summary = "play The Kingdom of Vemar";
  return h;
}

// The page without its four header lines (comment, .TH, .SH NAME, the name).
std::string body(const std::string& markdown) {
  std::string roff;
  SourceFault fault;
  EXPECT_TRUE(markdownToRoff(markdown, testHeader(), roff, fault))
      << "line " << fault.line << ": " << fault.what;
  std::size_t at = 0;
  // Each step moves past one more newline, dropping the comment, .TH, .SH NAME and name lines.
  for (int i = 0; i < 4 && at != std::string::npos; ++i) at = roff.find('\n', at) + 1;
  return roff.substr(at);
}

struct Case {
  const char* what;
  const char* markdown;
  const char* roff;
};

// Each roff string is the page after its header; text that comes before any ## part, such as the
// first and fourth cases, opens with ".SH DESCRIPTION".
const Case kCases[] = {
    {"text under the title is the description", "# The manual\n\nIntro text\nmore.\n",
     ".SH DESCRIPTION\n.PP\nIntro text more.\n"},
    {"a part is a section in capitals", "## The screen\nText.\n", ".SH\nTHE SCREEN\n.PP\nText.\n"},
    {"a sub-part is a subsection", "## Play\n### Moving on\n", ".SH\nPLAY\n.SS\nMoving on\n"},
    {"bullets, a continued item", "- one\n- two\n  more\n",
     ".SH DESCRIPTION\n.IP \\(bu 2\none\n.IP \\(bu 2\ntwo more\n"},
    {"numbered items", "## A\n1. first\n2. second\n",
     ".SH\nA\n.IP 1. 4\nfirst\n.IP 2. 4\nsecond\n"},
    {"an indented paragraph stays in its item", "## A\n- item\n\n  more\n\nafter\n",
     ".SH\nA\n.IP \\(bu 2\nitem\n.IP \"\" 2\nmore\n.PP\nafter\n"},
    {"code is bold, its hyphens minus signs, its backslashes shown",
     "## A\nRun `vemar --save-dir C:\\x`.\n",
     ".SH\nA\n.PP\nRun \\fB\\%vemar\\ \\%\\-\\-save\\-dir\\ \\%C:\\ex\\fR.\n"},
    {"short code is never broken nor hyphenated", "## A\n`- NO  KEYS -`\n",
     ".SH\nA\n.PP\n\\fB\\%\\-\\ \\%NO\\ \\ \\%KEYS\\ \\%\\-\\fR\n"},
    {"code longer than a screen line may break at its blanks, never hyphenate",
     "## A\n`By what name dost thou call thyself? Say it.`\n",
     ".SH\nA\n.PP\n\\fB\\%By \\%what \\%name \\%dost \\%thou \\%call \\%thyself? \\%Say "
     "\\%it.\\fR\n"},
    {"prose hyphens stay hyphens", "## A\nread-only\n", ".SH\nA\n.PP\nread-only\n"},
    {"bold and emphasis", "## A\n**Esc** with *NumLock*\n",
     ".SH\nA\n.PP\n\\fBEsc\\fR with \\fINumLock\\fR\n"},
    {"code inside bold goes back to bold", "## A\n**press `Q` now**\n",
     ".SH\nA\n.PP\n\\fBpress \\fB\\%Q\\fB now\\fR\n"},
    {"bold inside emphasis is bold italic", "## A\n*a **b** c*\n",
     ".SH\nA\n.PP\n\\fIa \\f(BIb\\fI c\\fR\n"},
    {"a leading dot or quote is no request", "## A\n.dat files\n\n'quoted'\n",
     ".SH\nA\n.PP\n\\&.dat files\n.PP\n\\&'quoted'\n"},
    {"characters beyond ASCII are named", "## A\ncaf\xC3\xA9 \xE2\x80\x94 ok\n",
     ".SH\nA\n.PP\ncaf\\[u00E9] \\[u2014] ok\n"},
    {"stray marks are text", "## A\n5 * 3 and a ` alone\n", ".SH\nA\n.PP\n5 * 3 and a ` alone\n"},
    {"escaped marks are text", "## A\n\\*not\\* \\`x\\` \\\\\n", ".SH\nA\n.PP\n*not* `x` \\e\n"},
    {"a double-tick span may hold a tick", "## A\n`` a`b ``\n", ".SH\nA\n.PP\n\\fB\\%a`b\\fR\n"},
    {"links keep their text, anchors drop their target",
     "## A\n[the README](../README.md) and [below](#saving)\n",
     ".SH\nA\n.PP\nthe README <../README.md> and below\n"},
    {"a table row is a tagged paragraph",
     "## Keys\n| Key | Does |\n|---|:--|\n| `A` | Attack |\n| `C` | Cast |\n\nAfter.\n",
     ".SH\nKEYS\n.TP\n\\fB\\%A\\fR\nAttack\n.TP\n\\fB\\%C\\fR\nCast\n.PP\nAfter.\n"},
    {"more cells go on new lines", "## A\n| a | b | c |\n|---|---|---|\n| 1 | 2 | 3 |\n",
     ".SH\nA\n.TP\n1\n2\n.br\n3\n"},
    {"bars inside code and escaped bars split no cell",
     "## A\n| a | b |\n|---|---|\n| `x|y` | p \\| q |\n", ".SH\nA\n.TP\n\\fB\\%x|y\\fR\np | q\n"},
    {"fenced code keeps its lines", "## A\n```sh\nvemar --help\n.hidden\n  indented\n```\n",
     ".SH\nA\n.PP\n.RS 4\n.nf\nvemar \\-\\-help\n\\&.hidden\n  indented\n.fi\n.RE\n"},
    {"indented code keeps its inner blank lines", "## A\n    a\n\n    b\n\ntext\n",
     ".SH\nA\n.PP\n.RS 4\n.nf\na\n\nb\n.fi\n.RE\n.PP\ntext\n"},
    {"a rule between parts shows nothing", "## A\none\n\n---\n\ntwo\n",
     ".SH\nA\n.PP\none\n.PP\ntwo\n"},
    {"a hash inside a word is text", "## A\n#5 is a number\n", ".SH\nA\n.PP\n#5 is a number\n"},
};

// SCOPED_TRACE labels each failure with its case, and EXPECT lets the loop go on through every
// case.
TEST(ToolsManPage, EachConstructBecomesItsRoff) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(body(c.markdown), c.roff);
  }
}

// A double quote inside a quoted .TH argument has to appear as \(dq, as the expected header shows.
TEST(ToolsManPage, TheHeaderNamesThePageAndQuotesItsArguments) {
  ManPageHeader h = testHeader();
  h.manual = "The \"Games\" Manual";
  std::string roff;
  SourceFault fault;
  ASSERT_TRUE(markdownToRoff("", h, roff, fault));
  EXPECT_EQ(roff,
            ".\\\" Made from the player's manual (docs/manual.md); change the manual, not this.\n"
            ".TH VEMAR 6 \"2026-12-13\" \"vemar 1.0.2\" \"The \\(dqGames\\(dq Manual\"\n"
            ".SH NAME\n"
            "vemar \\- play The Kingdom of Vemar\n");
}

struct FaultCase {
  const char* markdown;
  int line;
  const char* what;
};

const FaultCase kFaults[] = {
    {"## A\n```\ncode\n", 2, "this code block is never closed"},
    {"#### Deep\n", 1, "headings go three levels deep (###) at most"},
    {"# A\ntext\n# B\n", 3, "a manual has one title (#); use ## for its parts"},
    {"- a\n  - b\n", 2, "a list inside a list is not supported"},
    {"| a | b |\n|---|---|\n| c |\n", 3, "this table row has 1 cells, its header 2"},
    {"text\n\n| a | b |\n| c | d |\n", 3,
     "a table needs a row of dashes (|---|---|) under its header"},
    {"> quoted\n", 1, "block quotes are not supported"},
    {"ok\n<b>bold</b>\n", 2, "HTML is not supported"},
    {"Title\n---\n", 2, "a line of marks under text makes a heading in Markdown: use ## or ###"},
    {"ok\nbad \xFF byte\n", 2, "this line is not UTF-8"},
    {"ok\n\xC0\xAF overlong\n", 2, "this line is not UTF-8"},
};

TEST(ToolsManPage, WhatThePageCannotShowIsAFaultWithItsLine) {
  for (const FaultCase& c : kFaults) {
    SCOPED_TRACE(c.markdown);
    // The output is preset, so the test can check that a refused source leaves it unchanged.
    std::string roff = "untouched";
    SourceFault fault;
    EXPECT_FALSE(markdownToRoff(c.markdown, testHeader(), roff, fault));
    EXPECT_EQ(fault.line, c.line);
    EXPECT_EQ(fault.what, c.what);
    EXPECT_EQ(roff, "untouched");
  }
}

TEST(ToolsManPage, InlineTextRefusesWhatIsNotUtf8) {
  std::string roff;
  EXPECT_TRUE(inlineToRoff("`--music` on", roff));
  EXPECT_EQ(roff, "\\fB\\%\\-\\-music\\fR on");
  // Bytes that are not valid UTF-8 are refused by the inline converter too.
  EXPECT_FALSE(inlineToRoff("\xE2\x80", roff));
}

// ---- The real manual through groff ----

bool haveProgram(const std::string& name) {
  // The shell's command -v exits 0 only when the program is found; its output is discarded.
  return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0;
}

// Every test of this fixture converts the real manual in SetUp and writes it as vemar.6 in a
// folder of its own.
class ManualPage : public ::testing::Test {
 protected:
  void SetUp() override {
    // One folder per test and process: ctest runs the tests side by side.
    dir_ = fs::temp_directory_path() /
           ("vemar_manpage_test_" +
            std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
            std::to_string(getpid()));
    // This clears anything left behind by an earlier run with the same test name and process id.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    const std::string manual = fileText(fs::path(VEMAR_SOURCE_DIR) / "docs" / "manual.md");
    // fileText returns an empty string for an unreadable file, so an empty manual is taken to mean
    // a missing one.
    ASSERT_FALSE(manual.empty()) << "docs/manual.md is missing";
    std::string roff;
    SourceFault fault;
    // A fatal failure here stops the test before its body runs.
    ASSERT_TRUE(markdownToRoff(manual, testHeader(), roff, fault))
        << "docs/manual.md:" << fault.line << ": " << fault.what;
    page_ = dir_ / "vemar.6";
    std::ofstream(page_, std::ios::binary) << roff;
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Runs a shell command; its standard output and error come back separately.
  int run(const std::string& command, std::string& out, std::string& err) {
    const fs::path outFile = dir_ / "out.txt", errFile = dir_ / "err.txt";
    // Both streams go to files in the test folder and are read back; the value returned is
    // system()'s status, which is 0 on success.
    const int status =
        std::system((command + " >" + outFile.string() + " 2>" + errFile.string()).c_str());
    out = fileText(outFile);
    err = fileText(errFile);
    return status;
  }

  fs::path dir_;
  fs::path page_;
};

TEST_F(ManualPage, GroffReadsItWithoutAWarning) {
  if (!haveProgram("groff"))
    GTEST_SKIP() << "groff is not installed (scripts/setup.sh installs it)";
  std::string out, err;
  // -ww turns on every warning, so an empty error stream means a page without any warning; -P
  // passes its options to the output driver so that out is plain text for the searches below.
  EXPECT_EQ(run("groff -man -Tutf8 -ww -P-cbou " + page_.string(), out, err), 0);
  EXPECT_EQ(err, "");
  // The page reads as the manual does: its name line, its parts, a command key.
  EXPECT_NE(out.find("vemar - play The Kingdom of Vemar"), std::string::npos);
  // These words come from the manual's command key part.
  EXPECT_NE(out.find("COMMAND KEYS"), std::string::npos);
  EXPECT_NE(out.find("Quit and save"), std::string::npos);
  // Options keep the ASCII hyphens a player types.
  EXPECT_NE(out.find("--save-dir"), std::string::npos);
}

TEST_F(ManualPage, ManFindsItsName) {
  if (!haveProgram("lexgrog")) GTEST_SKIP() << "lexgrog (man-db) is not installed";
  std::string out, err;
  EXPECT_EQ(run("lexgrog " + page_.string(), out, err), 0) << err;
  // lexgrog prints the whatis line it found in quotes.
  EXPECT_NE(out.find("\"vemar - play The Kingdom of Vemar\""), std::string::npos) << out;
}

}  // namespace
}  // namespace vemar
