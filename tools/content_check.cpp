// The checker's entry: reads the compiled places of a game folder and runs
// every check over them in order. Also the pieces all checks share: the
// walking rules of the surface, the words for tiles and where a fault lies.
#include "tools/content_check.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include "tools/content_check_internal.h"

namespace vemar::checker {

// Codes 0..3 and 6..9 can be walked in every place. kFrigate can be walked only on the world map,
// and kWater only in place 2 and the besieged castle. Every other code is closed.
bool walksOnSurface(int place, int t) {
  switch (t) {
    case 0:
    case 1:
    case 2:
    case 3:
    case 6:
    case 7:
    case 8:
    case 9:
      return true;
    case kFrigate:
      return place == kWorldMap;
    case kWater:
      return place == 2 || place == kSiegeCastle;
    default:
      return false;
  }
}

// Codes without a word fall back to "TileCode N", so a fault still names the tile.
std::string tileWord(int t) {
  switch (t) {
    case kTrees:
      return "trees";
    case kDungeonGate:
      return "a dungeon entrance";
    case kGrass:
      return "grass";
    case kWater:
      return "water";
    case kVillage:
      return "a village";
    case kTown:
      return "a town";
    case kCastle:
      return "a castle";
    case kWall:
      return "wall";
    default:
      return "TileCode " + std::to_string(t);
  }
}

// ---------------------------------------------------------------------------
// Where a fault lies.

std::string at(int place, int x, int y) {
  // The prefix for a fault on a map square, e.g. "place 3 (12, 40): ".
  return "place " + std::to_string(place) + " (" + std::to_string(x) + ", " + std::to_string(y) +
         "): ";
}
std::string atPlace(int place) { return "place " + std::to_string(place) + ": "; }
std::string atLevel(int place, int level, int x, int y) {
  return "place " + std::to_string(place) + ", level " + std::to_string(level) + " (" +
         std::to_string(x) + ", " + std::to_string(y) + "): ";
}
std::string squareText(int x, int y) {
  return "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
}

// Places 1..15 take their names from PlaceTable. Any other value that is neither the besieged
// castle nor the spirit world, including -1 and 0, reads as "the world".
const char* placeName(int place) {
  if (place >= 1 && place <= 15) return PlaceTable[place].name;
  if (place == kSiegeCastle) return "the besieged castle";
  if (place == kSpiritWorld) return "the spirit world";
  return "the world";
}

}  // namespace vemar::checker

namespace vemar {

using namespace checker;

// Place p sits at index p + 1, so -1..16 covers indices 0..17. Out of range or absent both give
// nullptr, and the pointer stays valid only while this content lives.
const MapBuffer* GameContent::map(int place) const {
  if (place < -1 || place > 16) return nullptr;
  const auto& m = maps[static_cast<std::size_t>(place + 1)];
  return m ? &*m : nullptr;
}

const TownFile* GameContent::town(int place) const {
  if (place < 1 || place > 10) return nullptr;
  const auto& t = towns[static_cast<std::size_t>(place)];
  return t ? &*t : nullptr;
}

// No range check here: callers must pass places -1..16, or 1..10 to setTown, or the array index
// overflows.
void GameContent::setMap(int place, const MapBuffer& bytes) {
  maps[static_cast<std::size_t>(place + 1)] = bytes;
}

void GameContent::setTown(int place, const TownFile& town) {
  towns[static_cast<std::size_t>(place)] = town;
}

GameContent readGameContent(const std::string& folder, ContentFaults& faults) {
  GameContent content;
  auto readAll = [](const std::string& path, std::string& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
  };
  // An empty folder means the current directory.
  const std::string base = folder.empty() ? std::string(".") : folder;
  for (int place = -1; place <= 16; ++place) {
    const std::string name = placeFileName(place, ".dat");
    const std::string path = base + "/" + name;
    std::string bytes;
    if (!readAll(path, bytes)) {
      faults.push_back(path + ": missing (the map of " + placeName(place) + ")");
      continue;
    }
    // A short map is rejected. A longer one is accepted, and only its first kMapBytes bytes are
    // kept.
    if (bytes.size() < static_cast<std::size_t>(kMapBytes)) {
      faults.push_back(path + ": " + std::to_string(bytes.size()) +
                       " bytes; a place file holds 10000");
      continue;
    }
    MapBuffer m{};
    std::copy_n(bytes.begin(), kMapBytes, m.begin());
    content.setMap(place, m);
  }
  for (int place = 1; place <= 10; ++place) {
    const std::string path = base + "/" + placeFileName(place, ".cit");
    std::string bytes;
    if (!readAll(path, bytes)) {
      faults.push_back(path + ": missing (the town file of " + placeName(place) + ")");
      continue;
    }
    if (bytes.size() > static_cast<std::size_t>(kMapBytes)) {
      faults.push_back(path + ": " + std::to_string(bytes.size()) +
                       " bytes; the game reads at most 10000");
      continue;
    }
    TownFile town;
    std::string error;
    // The stored .cit is unscrambled before it is parsed.
    if (!parseTownFile(unscrambleCit(bytes), town, error)) {
      // "line N: what" becomes "file:N: what"
      if (error.rfind("line ", 0) == 0) {
        const std::size_t colon = error.find(':');
        faults.push_back(path + ":" + error.substr(5, colon - 5) + error.substr(colon));
      } else {
        faults.push_back(path + ": " + error);
      }
      continue;
    }
    content.setTown(place, town);
  }
  return content;
}

// A town is checked only when both its map and its town file were read, and each of dungeons
// 11..15 only when present. The other checks always run and handle absent places themselves.
ContentFaults checkContent(const GameContent& content) {
  ContentFaults faults;
  checkWorldMap(content, faults);
  for (int place = 1; place <= 10; ++place) {
    if (content.map(place) != nullptr && content.town(place) != nullptr)
      checkTown(content, place, faults);
  }
  for (int place = 11; place <= 15; ++place) {
    if (const MapBuffer* image = content.map(place)) checkDungeon(place, *image, faults);
  }
  checkAltarOfWisdom(content, faults);
  if (const MapBuffer* spirit = content.map(kSpiritWorld)) checkSpiritWorld(*spirit, faults);
  checkSiegeCastle(content, faults);
  checkTeachings(content, faults);
  return faults;
}

// Faults from reading come first, then the faults of the checks.
ContentFaults checkGameFolder(const std::string& folder) {
  ContentFaults faults;
  const GameContent content = readGameContent(folder, faults);
  ContentFaults more = checkContent(content);
  faults.insert(faults.end(), more.begin(), more.end());
  return faults;
}

}  // namespace vemar
