#pragma once
// Small helpers shared by the combat files: the view
// cell of a direction, and guarded access to the tables that stats and
// monster slots index (a damaged save must never send a read or a write
// outside a table).

#include <string>
#include <string_view>

#include "core/Direction.h"
#include "core/Game.h"
#include "core/Text.h"

namespace vemar::combat {

// The readied weapon and worn armour as table positions; a number outside
// the tables counts as bare hands or skin.
inline int weaponNumber(const Game& g) {
  const int w = g.stat(readiedWeapon);
  return (w >= 0 && w < kWeaponKinds) ? w : 0;
}
inline int armourNumber(const Game& g) {
  const int a = g.stat(wornArmour);
  return (a >= 0 && a < kArmourKinds) ? a : 0;
}

// A square of a map: both coordinates 0..99 (a 40-wide level reads its
// squares inside the same buffer).
inline bool onMap(int x, int y) { return x >= 0 && x <= 99 && y >= 0 && y <= 99; }

// Writes a TileCode into the map only on a square of the map.
void putTile(Game& g, int x, int y, int tile);

// The view cell next to the centre in a direction (the centre for None).
void viewCellOf(Direction direction, int& x, int& y);

// Below ground: the square in front of the adventurer by `facingOrLight`
// and the direction that goes with it.
void squareInFront(const Game& g, int& x, int& y, Direction& direction);

}  // namespace vemar::combat
