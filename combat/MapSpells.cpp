// The two text maps the seeing spells show over the tile view: 18 columns by
// 14 rows of one character per square around the adventurer, his own square
// blinking until a key is pressed. Monsters are not shown: they look like
// open ground.
#include "combat/Combat.h"
#include "core/Places.h"
#include "core/View.h"

namespace vemar {

namespace {

struct MapCharacter {
  int colour;
  int character;  // code page 437
};

// The surface map: the world, the towns and castles, the besieged castle.
MapCharacter surfaceCharacter(int place, int tile) {
  switch (tile) {
    case 0:
      return {4, 5};  // trees: a club
    case 1:
      return {6, 239};  // dungeon entrance
    case 2:
      return {4, 249};  // brush
    case 3:
      return {2, 176};  // grass
    case 4:
      return {6, '^'};  // fountain
    case 5:
      return {(place == 2 || place == kSiegeCastle) ? 4 : 1, 247};  // fire or water
    case 6:
      return {7, 'V'};
    case 7:
      return {7, 'T'};
    case 8:
      return {7, 'C'};
    case 9:
      return {4, 176};  // cobblestone
    case 10:
      return {7, '?'};
    case 15:
    case 16:
      return {15, 174};  // doors
    case 23:
      return {15, 219};  // wall
    case 27:
      return {7, '?'};
    case 28:
      return {7, 'S'};  // the frigate
    case 29:
      return {7, ' '};
    default:
      break;
  }
  if ((tile >= 11 && tile <= 14) || (tile >= 17 && tile <= 22) || (tile >= 24 && tile <= 26)) {
    return {7, '.'};  // figures: folk and monsters alike
  }
  if (tile >= 30 && tile <= 55) return {7, tile + 35};  // the letters of signs
  return {7, '?'};
}

// The dungeon map: one level of 40 x 20.
MapCharacter dungeonCharacter(int tile) {
  switch (tile) {
    case 0:
    case 4:
    case 6:
      return {7, 'F'};  // fountains
    case 1:
      return {7, 'A'};  // altar
    case 2:
      return {7, 'C'};  // chest
    case 3:
      return {8, 176};  // ground
    case 5:
      return {8, 247};  // water
    case 7:
      return {8, 239};  // exit
    case 8:
      return {7, '^'};  // ladder up
    case 9:
      return {7, 'v'};  // ladder down
    case 23:
      return {8, 178};  // wall
    default:
      return {7, '.'};
  }
}

void putCharacter(Game& g, int row, int column, const MapCharacter& c) {
  g.con.locate(row, column);
  g.con.setColour(c.colour);
  g.con.print(std::string(1, static_cast<char>(c.character)), End::Stay);
}

// The adventurer's square blinks, a quarter second lit and a quarter dark,
// until a key arrives; the key is used up.
void blinkUntilKey(Game& g) {
  g.con.setColour(15);
  for (;;) {
    g.con.locate(8, 11);
    g.con.print("*", End::Stay);
    if (g.con.waitKeyFor(0.25)) return;
    g.con.locate(8, 11);
    g.con.print(" ", End::Stay);
    if (g.con.waitKeyFor(0.25)) return;
  }
}

// Gives the screen back to the message window and the tile view.
void closeMap(Game& g, int row, int column) {
  g.con.setColour(7);
  g.con.setTextWindow(17, 25);
  g.con.locate(row, column);
  blankView(g);
  drawView(g);
}

}  // namespace

void surfaceMapDisplay(Game& g) {
  const int row = g.con.cursorRow();
  const int column = g.con.cursorColumn();
  g.con.setWholeScreenWindow();
  for (int dy = -6; dy <= 7; ++dy) {
    for (int dx = -9; dx <= 8; ++dx) {
      // tileAt wraps across the seams of the 100-wide map.
      int x = g.stat(posX) + dx;
      int y = g.stat(posY) + dy;
      const int tile = tileAt(g, x, y);
      putCharacter(g, 8 + dy, 11 + dx, surfaceCharacter(g.currentPlace, tile));
      g.con.setColour(7);
    }
  }
  blinkUntilKey(g);
  closeMap(g, row, column);
}

void dungeonMapDisplay(Game& g) {
  const int row = g.con.cursorRow();
  const int column = g.con.cursorColumn();
  // Squares off the level stay as the blanked view leaves them: black.
  blankView(g);
  g.con.setWholeScreenWindow();
  for (int dy = -6; dy <= 7; ++dy) {
    for (int dx = -9; dx <= 8; ++dx) {
      int x = g.stat(posX) + dx;
      int y = g.stat(posY) + dy;
      if (x < 0 || x > 39 || y < 0 || y > 19) continue;
      g.con.setColour(7);
      putCharacter(g, 8 + dy, 11 + dx, dungeonCharacter(tileAt(g, x, y)));
    }
  }
  blinkUntilKey(g);
  closeMap(g, row, column);
}

}  // namespace vemar
