#pragma once
// What the player sees: the status panel, the message window and the tile
// view, read off the screen. The view's cells are told apart by comparing
// their pixels with the glyphs of vemar.FNT drawn the way the game draws
// them, each in its colour.

#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/console/Console.h"
#include "core/glyphs/GlyphTable.h"

namespace vemar::bot {

// The figures of the status panel.
struct Panel {
  std::string name;
  int hitPoints = 0;
  int magicPoints = 0;
  int experience = 0;
  int food = 0;
  int gold = 0;
  std::string weapon;  // in capitals, as shown
  std::string armour;
  bool dead = false;
};

Panel readPanel(const Console& con);

// A view cell: the tile it shows, or one of these.
inline constexpr int kUnseen = -1;   // black: nothing drawn, darkness, a blank
inline constexpr int kStrange = -2;  // a picture that is no tile

// The kinds of place, which draw their tiles differently.
enum class Scenery { Surface, Fire, Below };

class Eyes {
 public:
  // Loads the glyphs from the game folder's vemar.FNT; false on a fault.
  bool load(const std::string& glyphFile, std::string& error);

  // The 9 x 7 cells of the view, [dy + 3][dx + 4]; the centre is the
  // adventurer's own cell and is reported as kUnseen.
  using View = std::array<std::array<int, 9>, 7>;
  using Cells = std::array<std::array<bool, 9>, 7>;  // which cells to read
  View read(Console& con, Scenery scenery, const Cells* only = nullptr) const;

 private:
  // The cell's bitmap (16 rows of 16 bits) and its colour, folded into one
  // number -> the tile.
  static std::uint64_t key(const std::array<std::uint16_t, 16>& rows, int colour);
  std::unordered_map<std::uint64_t, int> surface_, fire_, below_;
  GlyphTable glyphs_;
};

}  // namespace vemar::bot
