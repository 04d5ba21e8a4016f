#include "core/Tiles.h"

#include "core/Places.h"

namespace vemar {

namespace {
constexpr std::array<std::uint8_t, kTileCodes> makeColours() {
  std::array<std::uint8_t, kTileCodes> c{};
  for (auto& v : c) v = 15;
  c[0] = c[2] = c[9] = c[27] = 4;
  c[1] = c[4] = c[15] = c[16] = 6;
  c[3] = 2;
  c[5] = 1;
  c[29] = 0;
  return c;
}
}  // namespace

const std::array<std::uint8_t, kTileCodes> DefaultTileColours = makeColours();

void fillTileColours(Game& g) { g.tileColours = DefaultTileColours; }

std::string tileName(Game& g, int tile, bool& endsLine) {
  endsLine = true;
  const bool below = g.currentPlace > 10;
  if (below) {
    switch (tile) {
      case 0:
      case 4:
      case 6:
        return "- Fountain -";
      case 1:
        switch (g.dungeonLevel) {
          case 3:
            return "- Altar of Agility -";
          case 5:
            return "- Altar of Strength -";
          case 7:
            return "- Altar of Stamina -";
          case 9:
            return "- Altar of Wisdom -";
          default:
            endsLine = false;
            return "- Altar ";
        }
      case 2:
        return "- Chest -";
      case 3:
        return "- Ground -";
      case 5:
        return "- Water -";
      case 7:
        return "- Exit -";
      case 8:
        return "- Ladder up -";
      case 9:
        return "- Ladder down -";
      default:
        break;
    }
  } else {
    switch (tile) {
      case 0:
        return "- Trees -";
      case 1:
        return "- Dungeon -";
      case 2:
        return "- Brush -";
      case 3:
        return "- Grass -";
      case 4:
        return "- Fountain -";
      case 5:
        if (g.currentPlace == 2 || g.currentPlace == kSiegeCastle) return "-- Fire --";
        return "- Water -";
      case 9:
        return "- Cobblestone -";
      case 28:
        return "- Frigate -";
      default:
        break;
    }
  }
  // A code without a name of its own: the entrance of a town or castle under
  // the adventurer's feet names itself.
  for (int n = 1; n <= 10; ++n) {
    if (PlaceTable[n].x == g.stat(posX) && PlaceTable[n].y == g.stat(posY)) {
      return std::string("- ") + PlaceTable[n].name + " -";
    }
  }
  return "";
}

}  // namespace vemar
