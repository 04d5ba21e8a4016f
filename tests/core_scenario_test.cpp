// The main game played headless through its automation interface.
#include <gtest/gtest.h>

#include "core/Game.h"
#include "game/Startup.h"
#include "tests/support/Scenario.h"
#include "tests/support/Text.h"

namespace vemar {
namespace {

using test::contains;
using test::freshPersona;
using test::Scenario;

// Returns the nth line (counting from 1) of text whose lines end in "\r\n", without the ending.
// Each pass of the loop moves `at` just past the next "\r\n". For example, lineOf(" 1 \r\n 2
// \r\n", 2) gives " 2 ".
std::string lineOf(const std::string& text, int n) {
  std::size_t at = 0;
  for (int i = 1; i < n; ++i) at = text.find("\r\n", at) + 2;
  return text.substr(at, text.find("\r\n", at) - at);
}

TEST(MainGame, RefusesToStartWithoutTheLauncher) {
  Scenario s;
  s.write("persona.dat", freshPersona());
  // Without link.dat the game exits with status 1 and leaves the save byte for byte as it was.
  EXPECT_EQ(s.run("VEMARCNJ", "<Esc>"), 1);
  EXPECT_TRUE(contains(s.transcript, "Improper file sequence"));
  EXPECT_EQ(s.read("persona.dat"), freshPersona());
}

// The first start uses up link.dat. A second start with nothing rewritten is then refused, just
// like a start without the launcher.
TEST(MainGame, TheHandOffServesOneStartOnly) {
  Scenario s;
  s.write("persona.dat", freshPersona());
  s.write("link.dat", " 7 \r\n");  // any number will do
  EXPECT_EQ(s.run("VEMARCNJ", "<Esc>"), 0);
  EXPECT_FALSE(s.exists("link.dat"));
  EXPECT_FALSE(contains(s.transcript, "Improper file sequence"));
  EXPECT_EQ(s.run("VEMARCNJ", "<Esc>"), 1);
  EXPECT_TRUE(contains(s.transcript, "Improper file sequence"));
}

// Esc quits without writing persona.dat, even after a move. The closing lines reach both stdout
// and the transcript.
TEST(MainGame, TheQuitKeyLeavesWithTheClosingLinesAndSavesNothing) {
  Scenario s;
  s.write("persona.dat", freshPersona());
  s.write("link.dat", " 1 \r\n");
  EXPECT_EQ(s.run("VEMARCNJ", "<Up><Esc>"), 0);
  EXPECT_TRUE(contains(s.stdoutText, kTitleLine));
  EXPECT_TRUE(contains(s.stdoutText, kCreditLine));
  EXPECT_TRUE(contains(s.transcript, kCreditLine));
  EXPECT_EQ(s.read("persona.dat"), freshPersona());
  EXPECT_EQ(s.state["posX"], "0");
  EXPECT_EQ(s.state["currentPlace"], "0");
}

TEST(MainGame, EscWithNumLockOffIsJustAnUnknownKey) {
  Scenario s;
  s.write("persona.dat", freshPersona());
  s.write("link.dat", " 1 \r\n");
  // A quit key typed ahead is seen at once, so the second one comes a second later.
  EXPECT_EQ(s.run("VEMARCNJ", "<NumLock><Esc><Wait 1><NumLock><Esc>"), 0);
  EXPECT_TRUE(contains(s.transcript, "WHAT?"));
  EXPECT_EQ(s.state["turnCount"], "2");
}

// Q saves and quits, so 40000 turns become 40001 on disk. Reloading and quitting at once adds one
// more turn, giving 40002. The save is read by fixed line positions: 6 for gold, 38 for frigateX,
// 43 for the name and 156 for the turn count. Each number is written with a trailing space, and
// with a leading space when it is not negative.
TEST(MainGame, SaveAndReloadKeepEveryFigure) {
  Scenario s;
  s.write("persona.dat", freshPersona("Bob", {{frigateX, -1}, {gold, 29999}}, 40000));
  s.write("link.dat", " 1 \r\n");
  EXPECT_EQ(s.run("VEMARCNJ", "Q<Esc>"), 0);
  EXPECT_TRUE(contains(s.transcript, "Quit and save"));
  EXPECT_TRUE(contains(s.transcript, " 40001 turns"));
  const std::string saved = s.read("persona.dat");
  EXPECT_EQ(lineOf(saved, 38), "-1 ");
  EXPECT_EQ(lineOf(saved, 6), " 29999 ");
  EXPECT_EQ(lineOf(saved, 43), "Bob");
  EXPECT_EQ(lineOf(saved, 156), " 40001 ");

  s.write("link.dat", " 1 \r\n");
  EXPECT_EQ(s.run("VEMARCNJ", "<Esc>"), 0);
  EXPECT_EQ(s.state["frigateX"], "-1");
  EXPECT_EQ(s.state["gold"], "29999");
  EXPECT_EQ(s.state["turnCount"], "40002");
  EXPECT_EQ(s.state["adventurerName"], "Bob");
}

TEST(MainGame, QuitAndSaveRefusesInsideATown) {
  Scenario s;
  // Ludden's entrance is one step west of the start, across the seam.
  const std::string persona = freshPersona("Bob", {{posX, 99}, {posY, 2}});
  s.write("persona.dat", persona);
  s.write("link.dat", " 1 \r\n");
  // E enters Ludden (currentPlace 8), so the Q that follows is refused there and the save stays
  // unchanged.
  EXPECT_EQ(s.run("VEMARCNJ", "EQ<Esc>"), 0);
  EXPECT_TRUE(contains(s.transcript, "Enter Ludden"));
  EXPECT_TRUE(contains(s.transcript, "- ONLY ON THE SURFACE OF SHEOL -"));
  EXPECT_EQ(s.state["currentPlace"], "8");
  EXPECT_EQ(s.read("persona.dat"), persona);
}

TEST(MainGame, ADamagedSaveStopsWithOneClearLine) {
  Scenario s;
  std::string persona = freshPersona();
  persona.replace(persona.find(" 1 \r\n", 40), 3, " 57");  // readiedWeapon
  s.write("persona.dat", persona);
  s.write("link.dat", " 1 \r\n");
  EXPECT_EQ(s.run("VEMARCNJ", "<Esc>"), 1);
  EXPECT_TRUE(contains(s.transcript, "persona.dat: line 12: readiedWeapon 57"));
  EXPECT_EQ(s.read("persona.dat"), persona);
}

TEST(MainGame, AShortMapStopsWithOneClearLine) {
  Scenario s;
  s.write("persona.dat", freshPersona());
  s.write("link.dat", " 1 \r\n");
  // The map holds half of its 10000 bytes, and the error line reports both figures.
  s.write("place0.dat", std::string(5000, '\3'));
  EXPECT_EQ(s.run("VEMARCNJ", "<Esc>"), 1);
  EXPECT_TRUE(contains(s.transcript, "place0.dat: the map holds 5000 of its 10000 bytes"));
}

}  // namespace
}  // namespace vemar
