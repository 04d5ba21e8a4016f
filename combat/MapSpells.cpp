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
    case kTrees:
      return {4, 5};  // a club
    case kDungeonEntrance:
      return {6, 239};
    case kBrush:
      return {4, 249};
    case kGrass:
      return {2, 176};
    case kFountain:
      return {6, '^'};
    case kWater:
      return {(place == kCastleBramoch || place == kSiegeCastle) ? 4 : 1, 247};  // or fire
    case kVillageEntrance:
      return {7, 'V'};
    case kTownEntrance:
      return {7, 'T'};
    case kCastleEntrance:
      return {7, 'C'};
    case kCobblestone:
      return {4, 176};
    case kAdventurer:
      return {7, '?'};
    case kClosedDoor:
    case kLockedDoor:
      return {15, 174};
    case kWall:
      return {15, 219};
    case kHurtFlash:
      return {7, '?'};
    case kFrigate:
      return {7, 'S'};
    case kBlank:
      return {7, ' '};
    default:
      break;
  }
  if ((tile >= kPerson && tile <= kOrc) || (tile >= kSkeleton && tile <= kBalron) ||
      (tile >= kLady && tile <= kCastleWizard)) {
    return {7, '.'};  // figures: folk and monsters alike
  }
  if (tile >= kLetterA && tile <= kLetterZ) return {7, 'A' + (tile - kLetterA)};  // signs
  return {7, '?'};
}

// The dungeon map: one level of 40 x 20.
MapCharacter dungeonCharacter(int tile) {
  switch (tile) {
    case kPlainFountain:
    case kHealingFountain:
    case kFoulFountain:
      return {7, 'F'};
    case kAltar:
      return {7, 'A'};
    case kChest:
      return {7, 'C'};
    case kGround:
      return {8, 176};
    case kWater:
      return {8, 247};
    case kExit:
      return {8, 239};
    case kLadderUp:
      return {7, '^'};
    case kLadderDown:
      return {7, 'v'};
    case kWall:
      return {8, 178};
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
