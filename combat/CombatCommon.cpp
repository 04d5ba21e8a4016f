// Helpers shared by the combat files.
#include "combat/CombatCommon.h"

#include "core/Places.h"
#include "core/View.h"

namespace vemar::combat {

void putTile(Game& g, int x, int y, int tile) {
  if (onMap(x, y)) setTile(g, x, y, tile);
}

void viewCellOf(const std::string& directionKey, int& x, int& y) {
  x = kViewCentreX;
  y = kViewCentreY;
  if (directionKey == "'") x += 16;
  if (directionKey == ";") x -= 16;
  if (directionKey == "/") y += 8;
  if (directionKey == "\r") y -= 8;
}

void squareInFront(const Game& g, int& x, int& y, std::string& directionKey) {
  x = g.stat(posX);
  y = g.stat(posY);
  switch (g.stat(facingOrLight)) {
    case 1:
      y += 1;
      directionKey = "/";
      break;
    case 2:
      x += 1;
      directionKey = "'";
      break;
    case 3:
      x -= 1;
      directionKey = ";";
      break;
    default:  // 0, and any facing a damaged save may hold: north
      y -= 1;
      directionKey = "\r";
      break;
  }
}

}  // namespace vemar::combat
