#pragma once
// A game built in memory for tests: a headless console, glyphs whose first
// row spells their own number (so a test can tell which glyph a view cell
// shows), the built-in colours and names, and an empty world map.

#include <memory>
#include <string>

#include "core/Game.h"

namespace vemar::test {

struct TestGame {
  explicit TestGame(const std::string& keys = "", std::uint64_t seed = 1);
  std::unique_ptr<Console> console;
  std::unique_ptr<Game> game;
  Game& g() { return *game; }
};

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
