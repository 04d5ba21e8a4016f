#include <gtest/gtest.h>

#include "core/Places.h"
#include "core/View.h"
#include "tests/support/TestGame.h"

namespace vemar {
namespace {

using test::lookAt;
using test::paintTestPattern;
using test::TestGame;

// What the view shows, row by row from dy -3 to 3: a glyph number per cell,
// '.' for black, '?' for a cell left as it was.
std::vector<std::string> viewPicture(Console& con, char (*name)(int glyph)) {
  std::vector<std::string> rows;
  for (int dy = -3; dy <= 3; ++dy) {
    std::string row;
    for (int dx = -4; dx <= 4; ++dx) {
      const auto look = lookAt(con, dx, dy);
      row += look.glyph == -2 ? '?' : look.glyph == -1 ? '.' : name(look.glyph);
    }
    rows.push_back(row);
  }
  return rows;
}

char surfaceName(int glyph) {
  switch (glyph) {
    case kTrees:
      return 't';
    case kGrass:
      return ',';
    case kAdventurer:
      return '@';
    case kWall:
      return '#';
    case kOrc:
      return 'o';
    default:
      return '*';
  }
}

TEST(DrawView, FullViewOnGrassNarrowAmongTrees) {
  TestGame t;
  Game& g = t.g();
  g.stat(posX) = 50;
  g.stat(posY) = 50;
  g.map[49 * 100 + 53] = kOrc;  // an orc up and to the right
  g.standingTile = kGrass;
  g.priorTile = kGrass;
  paintTestPattern(*t.console);
  drawView(g);
  EXPECT_EQ(viewPicture(*t.console, surfaceName),
            (std::vector<std::string>{",,,,,,,,,", ",,,,,,,,,", ",,,,,,,o,", ",,,,@,,,,",
                                      ",,,,,,,,,", ",,,,,,,,,", ",,,,,,,,,"}));

  // Stepping onto trees from grass blanks the view first, then draws 3 x 3.
  g.map[50 * 100 + 50] = kTrees;
  g.standingTile = kTrees;
  g.priorTile = kGrass;
  drawView(g);
  EXPECT_EQ(viewPicture(*t.console, surfaceName),
            (std::vector<std::string>{".........", ".........", "...,,,...", "...,@,...",
                                      "...,,,...", ".........", "........."}));
}

TEST(DrawView, LightKeepsTheFullViewAmongTrees) {
  TestGame t;
  Game& g = t.g();
  g.stat(posX) = 0;
  g.stat(posY) = 0;
  g.standingTile = kTrees;
  g.priorTile = kTrees;
  g.stat(facingOrLight) = 255;
  g.map[99 * 100 + 96] = kWall;  // across both seams: (-4, -1) of (0, 0)
  paintTestPattern(*t.console);
  drawView(g);
  const auto look = lookAt(*t.console, -4, -1);
  EXPECT_EQ(look.glyph, kWall);
  EXPECT_EQ(lookAt(*t.console, 4, 3).glyph, kGrass);
}

char dungeonName(int glyph) {
  switch (glyph) {
    case kGround:
      return ',';
    case kAdventurer:
      return '@';
    case kWall:
      return '#';
    default:
      return '*';
  }
}

TEST(DrawView, CorridorEndsAtAWallAhead) {
  TestGame t;
  Game& g = t.g();
  g.currentPlace = kDungeonKehol;
  g.map.fill(kGround);
  g.stat(posX) = 10;
  g.stat(posY) = 10;
  g.stat(facingOrLight) = 0;   // north
  g.map[8 * 40 + 10] = kWall;  // a wall two rows ahead on the centre line
  paintTestPattern(*t.console);
  drawView(g);
  EXPECT_EQ(viewPicture(*t.console, dungeonName),
            (std::vector<std::string>{"???...???", "???,#,???", "???,,,???", "???,@,???",
                                      "???,,,???", "?????????", "?????????"}));

  // Facing east the corridor runs to the right, from one column behind.
  g.stat(facingOrLight) = 2;
  paintTestPattern(*t.console);
  drawView(g);
  EXPECT_EQ(viewPicture(*t.console, dungeonName),
            (std::vector<std::string>{"?????????", "?????????", "???,,,,,,", "???,@,,,,",
                                      "???,,,,,,", "?????????", "?????????"}));
}

TEST(DrawView, AWallBehindDoesNotDarkenTheCorridor) {
  TestGame t;
  Game& g = t.g();
  g.currentPlace = kDungeonKehol;
  g.map.fill(kGround);
  g.stat(posX) = 10;
  g.stat(posY) = 10;
  g.stat(facingOrLight) = 1;  // south; the wall is behind, to the north
  g.map[9 * 40 + 10] = kWall;
  paintTestPattern(*t.console);
  drawView(g);
  EXPECT_EQ(lookAt(*t.console, 0, 3).glyph, kGround);
  EXPECT_EQ(lookAt(*t.console, 0, -1).glyph, kWall);
}

TEST(DrawView, WizardsInSightMayQueueMagicalAttacksEvenInTheDark) {
  int queued = 0;
  for (int seed = 1; seed <= 40; ++seed) {
    TestGame t("", static_cast<std::uint64_t>(seed));
    Game& g = t.g();
    g.currentPlace = kDungeonKehol;
    g.map.fill(kGround);
    g.stat(posX) = 10;
    g.stat(posY) = 10;
    g.map[8 * 40 + 10] = kWall;    // the corridor goes dark beyond row 8
    g.map[7 * 40 + 11] = kWizard;  // a wizard in the dark part
    drawView(g);
    EXPECT_EQ(lookAt(*t.console, 1, -3).glyph, -1);
    if (g.pendingAttacks == std::string("*") + char(kWizard)) ++queued;
  }
  EXPECT_GT(queued, 0);
  EXPECT_LT(queued, 40);
}

TEST(ShowStatusValue, OverwritesOnlyAsFarAsItReaches) {
  TestGame t;
  Game& g = t.g();
  Console& con = *t.console;
  con.locate(20, 7);
  showStatusValue(g, 27, 10, 12345);
  showStatusValue(g, 27, 10, 5);
  EXPECT_EQ(con.rowText(10).substr(26, 8), " 5   5  ");
  showStatusValue(g, 30, 13, 0, "PLATE");
  showStatusValue(g, 30, 13, 0, "SKIN");
  EXPECT_EQ(con.rowText(13).substr(29, 10), "SKIN      ");
  showStatusValue(g, 33, 5, 1000);
  showStatusValue(g, 33, 5, -1);
  EXPECT_EQ(con.rowText(5).substr(32, 6), "-1 00 ");
  // The message window's cursor is where it was.
  EXPECT_EQ(con.cursorRow(), 20);
  EXPECT_EQ(con.cursorColumn(), 7);
}

TEST(Glyphs, OpaqueReplacesTheCellOverlayKeepsWhatIsUnder) {
  TestGame t;
  Console& con = *t.console;
  GlyphTable table;
  for (int r = 0; r < 16; ++r) {
    table.bytes[static_cast<std::size_t>(27 * kGlyphRecordBytes + 2 * r)] = 0xFF;  // right half
    table.bytes[static_cast<std::size_t>(10 * kGlyphRecordBytes + 2 * r + 1)] =
        0x80;  // leftmost pixel
  }
  drawGlyph(con, table, 27, 72, 28, 4);
  drawGlyph(con, table, 10, 72, 28, 15);
  EXPECT_EQ(con.pixel(72, 56), 15);
  EXPECT_EQ(con.pixel(87, 56), 0);  // the flash is gone
  drawGlyph(con, table, 5, 72, 28, 0);
  for (int x = 72; x < 88; ++x) EXPECT_EQ(con.pixel(x, 60), 0);

  con.fillBox(0, 0, 40, 40, 2);
  int x = 8, y = 4;
  drawTileOverlay(con, table, std::string("\x0a\x0a", 2), x, y, 16, 0, 14);
  EXPECT_EQ(con.pixel(8, 8), 14);
  EXPECT_EQ(con.pixel(9, 8), 2);  // the picture under the glyph stays
  EXPECT_EQ(x, 40);
  EXPECT_EQ(y, 4);
}

}  // namespace
}  // namespace vemar
