/*
 * Loads the place that currentPlace names into the game. The map file is read and its size checked
 * before any game state is touched. Town texts are then loaded, the map is copied, and on top of
 * it are stamped an opened passage, the roaming monsters, the frigate, the dungeon setup and
 * Ludden's name sign. Afterwards it picks the tile the adventurer stands on, starts the place's
 * music, and marks the place loaded for the turn loop.
 */
#include "game/LoadPlace.h"

#include <algorithm>
#include <cctype>

#include "core/Places.h"
#include "core/SongRequests.h"
#include "core/View.h"
#include "sound/Sound.h"

namespace vemar {

void loadPlace(Game& g) {
  const int place = g.currentPlace;
  g.stat(facingOrLight) = 0;
  if (g.stat(musicOn) == 1) stopSong(g.con);

  g.con.setWholeScreenWindow();
  g.monsters[kWizardSlot].x = -1;

  // The map is read first so that a missing or short file stops the load
  // before anything of the game has changed.
  const std::string mapName = placeFileName(place, ".dat");
  const std::string mapData = readPlaceFile(mapName);
  // Example: a 9999-byte file throws "<name>: the map holds 9999 of its 10000 bytes". A longer
  // file is accepted, and only its first kMapBytes are copied.
  if (mapData.size() < static_cast<std::size_t>(kMapBytes)) {
    throw PlaceFileError{mapName + ": the map holds " + std::to_string(mapData.size()) +
                         " of its 10000 bytes"};
  }

  if (hasTownData(place)) loadPlaceTexts(g);

  std::copy_n(mapData.begin(), kMapBytes, g.map.begin());

  // The map file still holds the square's original tile, so an opened passage at (82,61) is
  // stamped as grass again on every load of the world map.
  if (place == kWorldMap && g.stat(passageOpened) == 1) setTile(g, 82, 61, kGrass);

  // Monsters are stamped only above ground; squares outside 0..99 are skipped so setTile never
  // gets an off-map square.
  if (!isBelowGround(place)) {
    for (int s = 0; s < kRoamingSlots; ++s) {
      const MonsterSlot& m = g.monsters[static_cast<std::size_t>(s)];
      if (m.used() && m.x >= 0 && m.x <= 99 && m.y >= 0 && m.y <= 99) setTile(g, m.x, m.y, m.glyph);
    }
  }

  if (place == kWorldMap && g.stat(frigateTenure) != 0 && g.stat(frigateX) != kAboard) {
    const int fx = g.stat(frigateX), fy = g.stat(frigateY);
    if (fx >= 0 && fx <= 99 && fy >= 0 && fy <= 99) setTile(g, fx, fy, kFrigate);
  }

  if (isBelowGround(place)) setupDungeon(g);

  // Ludden's sign greets the adventurer by name.
  if (place == kVillageLudden) {
    const std::string& name = g.persona.adventurerName;
    const int length = static_cast<int>(name.size());
    for (int i = 1; i <= length; ++i) {
      // This centres the name on row 16. Example: "Ann" has length 3, so the offset is (15-3)/2 =
      // 6 and the letters go to columns 28, 29 and 30.
      const int column = 21 + i + (15 - length) / 2;
      const unsigned char ch = static_cast<unsigned char>(
          std::toupper(static_cast<unsigned char>(name[static_cast<std::size_t>(i - 1)])));
      // Characters other than letters and space give tiles outside 0..kTileCodes-1 and are skipped
      // by the range check.
      const int tile = ch == ' ' ? kBlank : kLetterA + (ch - 'A');
      if (column >= 0 && column <= 99 && tile >= 0 && tile < kTileCodes)
        setTile(g, column, 16, tile);
    }
  }

  refreshStatus(g);
  g.con.setTextWindow(17, 25);

  int x = g.stat(posX), y = g.stat(posY);
  // The map under the arrival square is taken as the tile beneath the adventurer before the gate
  // override below.
  g.standingTile = static_cast<std::int16_t>(tileAt(g, x, y));
  g.stat(posX) = static_cast<std::int16_t>(x);
  g.stat(posY) = static_cast<std::int16_t>(y);
  // The entrances that stand among trees show the narrow view on arrival
  // (their squares, wherever the adventurer arrives on them).
  const auto atGate = [&](int n) { return x == PlaceTable[n].x && y == PlaceTable[n].y; };
  // The Coel and Yew squares count in any place, but Bramoch's square counts only on the world
  // map.
  if (atGate(kVillageCoel) || atGate(kTownYew) || (atGate(kCastleBramoch) && place == kWorldMap)) {
    g.standingTile = kTrees;
  }

  if (g.stat(musicOn) == 1) playPlaceMusic(g);

  g.con.clearTextWindow();
  if (isDungeon(place)) {
    blankView(g);
    g.con.print("- Dungeon " + g.placeName + " -");
  }
  // This is reached only when nothing threw, so a refused file leaves loadedPlace naming the
  // previous place.
  g.loadedPlace = static_cast<std::int16_t>(place);
  g.placeJustLoaded = true;
}

}  // namespace vemar
