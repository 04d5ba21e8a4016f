/*
 * Lets the adventurer move between the world map and places. enter compares the adventurer's
 * square with each PlaceTable entry from kFirstTown to kLastDungeon, refuses castles to low
 * armour, and then hands over to loadPlace. leavePlace turns Bramoch's fire back into water, sets
 * the world map as current, restores the world state, and loads the map. In both directions
 * currentPlace is set before loadPlace, because loadPlace loads whatever place currentPlace names.
 */
#include "game/Enter.h"

#include "core/Places.h"
#include "core/Tones.h"
#include "game/LoadPlace.h"

namespace vemar {

void enter(Game& g) {
  Console& con = g.con;
  // Zero means no place was found; it stays zero when the command is refused off the world map.
  g.enterTarget = 0;
  con.print("Enter ", End::Stay);
  if (g.currentPlace != kWorldMap) {
    con.newLine();
    con.print("- ENTER WHAT -");
    errorTone(g);
    return;
  }
  // The first entry on the adventurer's square wins.
  for (int n = kFirstTown; n <= kLastDungeon; ++n) {
    if (PlaceTable[n].x == g.stat(posX) && PlaceTable[n].y == g.stat(posY)) {
      g.enterTarget = static_cast<std::int16_t>(n);
      g.placeName = PlaceTable[n].name;
      con.print(isTownPlace(n) ? PlaceTable[n].name : "dungeon");
      break;
    }
  }
  if (g.enterTarget == 0) {
    con.newLine();
    con.print("- ENTER WHAT -");
    errorTone(g);
    return;
  }
  if ((g.enterTarget == kCastleVemar || g.enterTarget == kCastleBramoch) &&
      g.stat(wornArmour) < 3) {
    con.print("- COMMONERS ARE NOT ALLOWED TO ENTER      CASTLES -");
    errorTone(g);
    return;
  }
  g.currentPlace = g.enterTarget;
  loadPlace(g);
}

bool atTownEdge(const Game& g) {
  if (!hasTownData(g.currentPlace)) return false;
  const int x = g.stat(posX), y = g.stat(posY);
  // Any single coordinate matching its edge counts, so every square along each of the four edge
  // lines is an edge, not just the corners.
  return x == g.placeData[kEdgeWest] || x == g.placeData[kEdgeEast] ||
         y == g.placeData[kEdgeNorth] || y == g.placeData[kEdgeSouth];
}

void leavePlace(Game& g) {
  Console& con = g.con;
  con.print("Leaving ", End::Stay);
  con.print(g.currentPlace == kSiegeCastle ? "Bramoch" : PlaceTable[g.currentPlace].name);
  if (g.currentPlace == kCastleBramoch || g.currentPlace == kSiegeCastle) {
    // The fire of Bramoch turns back into water.
    g.glyphs.exchange(kWater, kFireGlyph);
    g.tileColours[kWater] = 1;
  }
  g.currentPlace = kWorldMap;
  restoreWorldState(g);
  loadPlace(g);
}

}  // namespace vemar
