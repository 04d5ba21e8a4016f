// Helpers shared by the combat files.
#include "combat/CombatCommon.h"

#include "core/Places.h"
#include "core/View.h"

namespace vemar::combat {

// Squares off the map are dropped silently, so a caller may pass an unwrapped square such as
// column -1 without checking it first.
void putTile(Game& g, int x, int y, int tile) {
  if (onMap(x, y)) setTile(g, x, y, tile);
}

// A step east or west moves 16 across and a step north or south moves 8 down or up. For example,
// South gives (kViewCentreX, kViewCentreY + 8).
void viewCellOf(Direction direction, int& x, int& y) {
  x = kViewCentreX;
  y = kViewCentreY;
  if (direction == Direction::East) x += 16;
  if (direction == Direction::West) x -= 16;
  if (direction == Direction::South) y += 8;
  if (direction == Direction::North) y -= 8;
}

// Facing 1 is south, 2 east and 3 west, and y grows southward. The square is not wrapped, so from
// row 0 facing north it gives y = -1.
void squareInFront(const Game& g, int& x, int& y, Direction& direction) {
  x = g.stat(posX);
  y = g.stat(posY);
  switch (g.stat(facingOrLight)) {
    case 1:
      y += 1;
      direction = Direction::South;
      break;
    case 2:
      x += 1;
      direction = Direction::East;
      break;
    case 3:
      x -= 1;
      direction = Direction::West;
      break;
    default:  // 0, and any facing a damaged save may hold: north
      y -= 1;
      direction = Direction::North;
      break;
  }
}

}  // namespace vemar::combat
