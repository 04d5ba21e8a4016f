/*
 * Gives every tile code a default colour, built at compile time, and names the tile under the
 * adventurer for the "I" command. fillTileColours copies the default colours whole into the game.
 * tileName looks the code up in one of two switches, chosen by whether the current place is below
 * ground, and falls back to the place table when that switch has no name for it.
 */
#include "core/Tiles.h"

#include "core/Places.h"

namespace vemar {

namespace {
// Every code starts white (15) and only the listed codes are changed, so a code not named here,
// such as kFrigate, keeps 15.
constexpr std::array<std::uint8_t, kTileCodes> makeColours() {
  std::array<std::uint8_t, kTileCodes> c{};
  for (auto& v : c) v = 15;
  c[kTrees] = c[kBrush] = c[kCobblestone] = c[kHurtFlash] = 4;
  c[kDungeonEntrance] = c[kFountain] = c[kClosedDoor] = c[kLockedDoor] = 6;
  c[kGrass] = 2;
  c[kWater] = 1;
  c[kBlank] = 0;
  return c;
}
}  // namespace

// Built once, before the game starts; fillTileColours copies the whole array, so later changes to
// g.tileColours leave these defaults as they are.
const std::array<std::uint8_t, kTileCodes> DefaultTileColours = makeColours();

void fillTileColours(Game& g) { g.tileColours = DefaultTileColours; }

std::string tileName(Game& g, int tile, bool& endsLine) {
  endsLine = true;
  // Some codes, kWater among them, appear in both switches, so the place decides the name before
  // the code does.
  if (isBelowGround(g.currentPlace)) {
    switch (tile) {
      case kPlainFountain:
      case kHealingFountain:
      case kFoulFountain:
        return "- Fountain -";
      case kAltar:
        // Only levels 3, 5, 7 and 9 name an attribute; any other level gets the open "- Altar "
        // with endsLine cleared, so the caller goes on writing on the same line.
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
      case kChest:
        return "- Chest -";
      case kGround:
        return "- Ground -";
      case kWater:
        return "- Water -";
      case kExit:
        return "- Exit -";
      case kLadderUp:
        return "- Ladder up -";
      case kLadderDown:
        return "- Ladder down -";
      default:
        break;
    }
  } else {
    switch (tile) {
      case kTrees:
        return "- Trees -";
      case kDungeonEntrance:
        return "- Dungeon -";
      case kBrush:
        return "- Brush -";
      case kGrass:
        return "- Grass -";
      case kFountain:
        return "- Fountain -";
      case kWater:
        // In the two castles, water tiles are named as fire.
        if (g.currentPlace == kCastleBramoch || g.currentPlace == kSiegeCastle) return "-- Fire --";
        return "- Water -";
      case kCobblestone:
        return "- Cobblestone -";
      case kFrigate:
        return "- Frigate -";
      default:
        break;
    }
  }
  // A code without a name of its own: the entrance of a town or castle under
  // the adventurer's feet names itself.
  for (int n = kFirstTown; n <= kLastTown; ++n) {
    // The match is on the adventurer's position, not on the tile code, so rows
    // kFirstTown..kLastTown are searched in order and the first row at that square wins; with no
    // match the result is "" and endsLine stays true.
    if (PlaceTable[n].x == g.stat(posX) && PlaceTable[n].y == g.stat(posY)) {
      return std::string("- ") + PlaceTable[n].name + " -";
    }
  }
  return "";
}

}  // namespace vemar
