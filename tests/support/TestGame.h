#pragma once
// A game built in memory for the tests of commands: a headless console, glyphs
// whose first row spells their own number (so a test can tell which glyph a
// view cell shows), the built-in colours and arms names, a world map of grass,
// and an adventurer, Bob, with a dagger and cloth armour, hale (100 of 100 hit
// points), 100 food and 100 gold, 20 in strength, agility and stamina, and no
// frigate. A test changes whatever else its case needs.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/Game.h"

namespace vemar::test {

using Lines = std::vector<std::string>;

// The message window's lines from its top down to the cursor, trailing blanks
// dropped (a test prints fewer than its nine lines).
Lines messageLines(const Console& con);

struct TestGame {
  explicit TestGame(const std::string& keys = "", std::uint64_t seed = 1);
  std::unique_ptr<Console> console;
  std::unique_ptr<Game> game;
  Game& g() { return *game; }

  // A square of the current place, in its own width (40 below ground).
  void put(int x, int y, int tile);
  int at(int x, int y) const;
  void standAt(int x, int y);
  // A monster of `glyph` in MonsterTable slot `slot` and on the map, over `under`.
  void placeMonster(int slot, int x, int y, int glyph, int hits, int under = 3);

  // What the player saw and heard.
  Lines lines() const { return messageLines(*console); }
  // The status panel's field at (row, column), `width` characters.
  std::string field(int row, int column, int width) const;
  int tonesOf(int frequency) const;
  int errorTones() const;
};

// Runs `action`, which must end by waiting for a key that never comes (the
// idle after death, a page that waits for a key); false when it returned.
bool endsWaiting(const std::function<void()>& action);

// The glyph and colour shown at view cell (dx, dy), read back from the
// screen: glyph -1 when the cell is black, -2 when it was never drawn over
// the test pattern (colour 9 everywhere).
struct CellLook {
  int glyph;
  int colour;
};
CellLook lookAt(Console& con, int dx, int dy);
void paintTestPattern(Console& con);  // fills the view with colour 9

GlyphTable numberedGlyphs();

}  // namespace vemar::test
