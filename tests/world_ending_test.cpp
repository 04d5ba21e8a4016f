/*
 * Checks the quest ending: the king's speech text, the random flash cells, the crown drawn over
 * the name box, the closing lines with their timing and tones, and the hall picture. runEnding()
 * plays questEnding() until the key script runs out. Each test then inspects the console and the
 * game.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <set>

#include "tests/support/TestGame.h"
#include "world/World.h"

namespace vemar {
namespace {

using test::TestGame;

TEST(WorldEnding, TheSpeechIsLongerByTwoForEachLetterOfTheName) {
  for (const std::string name : {"A", "Ivo", "Bartholomeusxy"}) {
    SCOPED_TRACE(name);
    const std::string speech = kingsSpeech(name);
    // The name appears twice, so each letter adds two: "Ivo" gives 185 + 6 = 191 characters.
    EXPECT_EQ(speech.size(), 185 + 2 * name.size());
    EXPECT_EQ(speech.substr(0, 40), std::string(40, ' '));
    EXPECT_EQ(speech.substr(40, 26 + name.size()), "THE KING SAYS: Well done, " + name);
    EXPECT_NE(speech.find("knight thee Sir " + name + ", protector of the realm."),
              std::string::npos);
    // The speech is padded with 40 spaces at both ends.
    EXPECT_EQ(speech.substr(speech.size() - 41), "." + std::string(40, ' '));
  }
}

TEST(WorldEnding, FlashesSpareTheCentreColumnAndTheBottomRow) {
  TestGame t("", 11);
  std::set<std::pair<int, int>> seen;
  // 3000 draws reach all 48 allowed cells: columns 0..8 except 4, in rows 0..5.
  for (int i = 0; i < 3000; ++i) {
    const ViewCell c = endingFlashCell(t.g());
    ASSERT_GE(c.column, 0);
    ASSERT_LE(c.column, 8);
    ASSERT_GE(c.row, 0);
    ASSERT_LE(c.row, 5);
    ASSERT_NE(c.column, 4);
    seen.insert({c.column, c.row});
  }
  EXPECT_EQ(seen.size(), 8u * 6u) << "every other cell can flash";
}

// Runs the ending to its idle wait, which ends when the keys run out.
void runEnding(Game& g) {
  try {
    questEnding(g);
  } catch (const QuitRequested&) {
  }
}

TEST(WorldEnding, TheCrownStandsOverTheNameBox) {
  struct Case {
    std::string name;
    int column;
  };
  // The column is 29 minus half the name's length, rounded down: 1 letter gives 29, 3 give 28 and
  // 14 give 22.
  const Case cases[] = {{"A", 29}, {"Ivo", 28}, {"Bartholomeusxy", 22}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestGame t;
    Game& g = t.g();
    g.persona.adventurerName = c.name;
    g.stat(readiedWeapon) = 1;
    g.stat(wornArmour) = 0;
    runEnding(g);
    std::string upper = c.name;
    for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    const std::string crown = "SIR " + upper;
    // rowText is indexed from 0, hence column - 1.
    EXPECT_EQ(t.console->rowText(2).substr(static_cast<std::size_t>(c.column - 1), crown.size()),
              crown);
    // The panel shows GREATSWORD and PLATE while the weapon and armour stats keep their set
    // values.
    EXPECT_EQ(t.console->rowText(12).substr(29, 10), "GREATSWORD");
    EXPECT_EQ(t.console->rowText(13).substr(29, 5), "PLATE");
    EXPECT_EQ(g.stat(readiedWeapon), 1) << "only the panel changes";
    EXPECT_EQ(g.stat(wornArmour), 0);
  }
}

TEST(WorldEnding, TheTaleEndsAndTheGameIdles) {
  TestGame t;
  Game& g = t.g();
  g.persona.adventurerName = "Ivo";
  const double start = t.console->secondsSinceMidnight();
  runEnding(g);
  const double spent = t.console->secondsSinceMidnight() - start;

  EXPECT_TRUE(g.frozen);
  EXPECT_EQ(t.lines(), (std::vector<std::string>{"AND THEY LIVED HAPPILY EVER AFTER", "UNTIL..."}));
  EXPECT_EQ(t.tonesOf(60), 40) << "forty red flashes";
  // 151 scrolling steps of at least 0.18 s, then ten seconds of silence.
  EXPECT_GE(spent, (145 + 2 * 3) * 0.18 + 10);
}

TEST(WorldEnding, TheKingsHallFillsTheView) {
  const int hall[7][9] = {
      {23, 23, 23, 23, 23, 23, 23, 23, 23}, {9, 23, 51, 34, 42, 30, 47, 23, 9},
      {9, 23, 23, 23, 23, 23, 23, 23, 9},   {9, 24, 9, 23, 26, 23, 9, 24, 9},
      {9, 9, 9, 9, 10, 9, 9, 9, 9},         {9, 9, 9, 9, 9, 9, 9, 9, 9},
      {9, 9, 9, 9, 9, 9, 9, 9, 9},
  };
  TestGame t;
  Game& g = t.g();
  // Solid pictures, each in a colour of its own, show which glyph went where.
  g.glyphs.bytes.fill(0xFF);
  // Each tile code draws in colour code % 16, so a pixel's colour shows which code was drawn
  // there.
  for (int code = 0; code < kTileCodes; ++code)
    g.tileColours[static_cast<std::size_t>(code)] = static_cast<std::uint8_t>(code % 16);
  runEnding(g);
  for (int row = 0; row < 7; ++row) {
    for (int column = 0; column < 9; ++column) {
      // The bottom-right pixel of cell (column, row) lies at x = 16 * column + 23 and y = 16 * row
      // + 23, which is (23, 23) for cell (0, 0).
      const int right = 16 * column + 8 + 15;
      const int bottom = 2 * (8 * row + 4) + 15;
      EXPECT_EQ(t.console->pixel(right, bottom), hall[row][column] % 16)
          << "cell " << column << "," << row;
    }
  }
  // The dark strokes over the throne.
  EXPECT_EQ(t.console->pixel(80, 14), 0);
  EXPECT_EQ(t.console->pixel(74, 12), 0);
}

}  // namespace
}  // namespace vemar
