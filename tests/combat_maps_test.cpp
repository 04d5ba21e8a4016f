// The text maps of the seeing spells.
#include <gtest/gtest.h>

#include "combat/Combat.h"
#include "tests/support/TestGame.h"

namespace vemar {
namespace {

using test::endsWaiting;
using test::lookAt;
using test::TestGame;

// The colour of the text in a cell: the colour of its lit pixels, 0 when
// the cell is black.
int cellColour(const Console& con, int row, int column) {
  int colour = 0;
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      const int c = con.pixel((column - 1) * 8 + x, (row - 1) * 8 + y);
      if (c != 0) colour = c;
    }
  }
  return colour;
}

struct SurfaceCase {
  int place;
  int x, y;  // a square of the map
  int tile;
  int row, column;  // where it shows with the adventurer at (2, 1)
  int character;
  int colour;
};

TEST(SurfaceMap, CharactersColoursAndTheSeams) {
  const SurfaceCase cases[] = {
      {0, 99, 1, 0, 8, 8, 5, 4},       // trees west of the seam, drawn beside column 0
      {0, 2, 99, 5, 6, 11, 247, 1},    // water north of the seam
      {0, 98, 95, 23, 2, 7, 219, 15},  // the far corner, both seams
      {0, 3, 1, 14, 8, 12, '.', 7},    // a monster looks like open ground
      {0, 4, 1, 26, 8, 13, '.', 7},    // so does the Wizard
      {0, 5, 3, 30, 10, 14, 'A', 7},   // the letters of signs
      {0, 10, 8, 55, 15, 19, 'Z', 7},
      {0, 6, 2, 15, 9, 15, 174, 15},
      {0, 7, 2, 3, 9, 16, 176, 2},
      {0, 8, 2, 9, 9, 17, 176, 4},
      {0, 1, 2, 28, 9, 10, 'S', 7},
      {0, 1, 3, 60, 10, 10, '?', 7},
      {2, 2, 99, 5, 6, 11, 247, 4},  // in Bramoch it is fire
      {kSiegeCastle, 2, 99, 5, 6, 11, 247, 4},
  };
  for (const SurfaceCase& c : cases) {
    SCOPED_TRACE("tile " + std::to_string(c.tile) + " at " + std::to_string(c.x) + "," +
                 std::to_string(c.y) + " in place " + std::to_string(c.place));
    TestGame t;  // no key: the map stays up, blinking
    Game& g = t.g();
    g.currentPlace = static_cast<std::int16_t>(c.place);
    g.map.fill(29);
    g.map[static_cast<std::size_t>(c.y * 100 + c.x)] = static_cast<std::uint8_t>(c.tile);
    t.standAt(2, 1);
    EXPECT_TRUE(endsWaiting([&] { surfaceMapDisplay(g); }));
    EXPECT_EQ(t.console->cellCharacter(c.row, c.column), c.character);
    EXPECT_EQ(cellColour(*t.console, c.row, c.column), c.colour);
    EXPECT_EQ(t.console->cellCharacter(8, 11), '*');  // the adventurer blinks
  }
}

TEST(SurfaceMap, AKeyGivesTheViewBack) {
  TestGame t("<Wait 1>x");
  Game& g = t.g();
  g.standingTile = 3;
  g.priorTile = 3;
  t.standAt(50, 50);
  t.console->print("Cast", End::Line);
  const int row = t.console->cursorRow();
  const int column = t.console->cursorColumn();
  const double before = t.console->secondsSinceMidnight();
  surfaceMapDisplay(g);
  EXPECT_EQ(t.console->windowTop(), 17);
  EXPECT_EQ(t.console->windowBottom(), 25);
  EXPECT_EQ(t.console->cursorRow(), row);
  EXPECT_EQ(t.console->cursorColumn(), column);
  EXPECT_EQ(t.console->colour(), 7);
  EXPECT_EQ(lookAt(*t.console, 0, 0).glyph, 10);  // the adventurer again
  EXPECT_EQ(lookAt(*t.console, 4, 3).glyph, 3);   // and the grass around him
  // The blinking waited on the clock for the key, a second of it.
  EXPECT_GE(t.console->secondsSinceMidnight() - before, 0.9);
}

struct EdgeCase {
  int x, y;               // the adventurer
  int offRow, offColumn;  // a cell outside the level: left black
  int onRow, onColumn;    // a cell inside it
};

TEST(DungeonMap, CellsOffTheLevelStayBlack) {
  const EdgeCase cases[] = {
      {1, 1, 8, 9, 8, 10},      // column -1 is off, column 0 on
      {1, 1, 6, 11, 7, 11},     // row -1 off, row 0 on
      {38, 18, 8, 13, 8, 12},   // column 40 off, 39 on
      {38, 18, 10, 11, 9, 11},  // row 20 off, 19 on
  };
  for (const EdgeCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    TestGame t;
    Game& g = t.g();
    g.currentPlace = 12;
    g.map.fill(32);
    for (int i = 0; i < 800; ++i) g.map[static_cast<std::size_t>(i)] = 3;
    for (int i = 800; i < 960; ++i) g.map[static_cast<std::size_t>(i)] = 5;
    t.standAt(c.x, c.y);
    test::paintTestPattern(*t.console);
    EXPECT_TRUE(endsWaiting([&] { dungeonMapDisplay(g); }));
    EXPECT_EQ(cellColour(*t.console, c.offRow, c.offColumn), 0);
    EXPECT_EQ(t.console->cellCharacter(c.onRow, c.onColumn), 176);
    EXPECT_EQ(cellColour(*t.console, c.onRow, c.onColumn), 8);
  }
}

TEST(DungeonMap, TheCharacterTable) {
  const std::pair<int, std::pair<int, int>> cases[] = {
      {0, {'F', 7}},  {1, {'A', 7}},  {2, {'C', 7}},  {3, {176, 8}},  {4, {'F', 7}},
      {5, {247, 8}},  {6, {'F', 7}},  {7, {239, 8}},  {8, {'^', 7}},  {9, {'v', 7}},
      {23, {178, 8}}, {14, {'.', 7}}, {15, {'.', 7}}, {22, {'.', 7}},
  };
  for (const auto& [tile, look] : cases) {
    SCOPED_TRACE(tile);
    TestGame t;
    Game& g = t.g();
    g.currentPlace = 14;
    g.map.fill(3);
    t.standAt(20, 10);
    g.map[static_cast<std::size_t>(12 * 40 + 23)] = static_cast<std::uint8_t>(tile);
    EXPECT_TRUE(endsWaiting([&] { dungeonMapDisplay(g); }));
    EXPECT_EQ(t.console->cellCharacter(10, 14), look.first);
    EXPECT_EQ(cellColour(*t.console, 10, 14), look.second);
  }
}

}  // namespace
}  // namespace vemar
