#include "game/Enter.h"

#include "core/Places.h"
#include "core/Tones.h"
#include "game/LoadPlace.h"

namespace vemar {

void enter(Game& g) {
  Console& con = g.con;
  g.enterTarget = 0;
  con.print("Enter ", End::Stay);
  if (g.currentPlace != kWorldMap) {
    con.newLine();
    con.print("- ENTER WHAT -");
    errorTone(g);
    return;
  }
  for (int n = 1; n <= 15; ++n) {
    if (PlaceTable[n].x == g.stat(posX) && PlaceTable[n].y == g.stat(posY)) {
      g.enterTarget = static_cast<std::int16_t>(n);
      g.placeName = PlaceTable[n].name;
      con.print(n <= 10 ? PlaceTable[n].name : "dungeon");
      break;
    }
  }
  if (g.enterTarget == 0) {
    con.newLine();
    con.print("- ENTER WHAT -");
    errorTone(g);
    return;
  }
  if ((g.enterTarget == 1 || g.enterTarget == 2) && g.stat(wornArmour) < 3) {
    con.print("- COMMONERS ARE NOT ALLOWED TO ENTER      CASTLES -");
    errorTone(g);
    return;
  }
  g.currentPlace = g.enterTarget;
  loadPlace(g);
}

bool atTownEdge(const Game& g) {
  if (!(g.currentPlace == kSiegeCastle || (g.currentPlace >= 1 && g.currentPlace <= 10)))
    return false;
  const int x = g.stat(posX), y = g.stat(posY);
  return x == g.placeData[0] || x == g.placeData[1] || y == g.placeData[2] || y == g.placeData[3];
}

void leavePlace(Game& g) {
  Console& con = g.con;
  con.print("Leaving ", End::Stay);
  con.print(g.currentPlace == kSiegeCastle ? "Bramoch" : PlaceTable[g.currentPlace].name);
  if (g.currentPlace == 2 || g.currentPlace == kSiegeCastle) {
    // The fire of Bramoch turns back into water.
    g.glyphs.exchange(5, 67);
    g.tileColours[5] = 1;
  }
  g.currentPlace = kWorldMap;
  restoreWorldState(g);
  loadPlace(g);
}

}  // namespace vemar
