// Town files (place<n>.cit): whatever a file holds, the reader refuses it
// with a reason naming the line and changes nothing, or accepts a town whose
// people stand on the map; the game then plays in that town, talking and
// trading with whatever figures the file gives.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "core/Places.h"
#include "core/console/Console.h"
#include "core/console/Random.h"
#include "fuzz/FuzzSupport.h"
#include "tests/soak/PlaceRig.h"

using namespace vemar;
using fuzz::check;

namespace {

// Walks to the townsfolk and speaks and deals with them.
std::string townKeys(std::uint64_t seed) {
  Random r(seed);
  static const char* const kArrows[] = {"<Up>", "<Down>", "<Left>", "<Right>"};
  std::string keys;
  for (int turn = 0; turn < 12; ++turn) {
    for (int steps = r.below(3); steps > 0; --steps) keys += kArrows[r.below(4)];
    keys += r.below(4) == 0 ? rig::keysOfByte(static_cast<std::uint8_t>(r.below(256))) : "T";
    keys += kArrows[r.below(4)];
    for (int answers = 1 + r.below(3); answers > 0; --answers)
      keys += rig::keysOfByte(static_cast<std::uint8_t>(128 + r.below(90)));
  }
  return keys;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::enterGameCopy();
  std::freopen("/dev/null", "w", stdout);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string stored = fuzz::bytesOf(data, size);
  if (stored.size() > static_cast<std::size_t>(kMapBytes)) return 0;  // refused by its length
  check(scrambleCit(unscrambleCit(stored)) == stored, "unscrambling loses bytes");

  TownFile town;
  town.arrivalX = 4242;
  town.placeTexts[52] = "marker";
  std::string error;
  if (!parseTownFile(unscrambleCit(stored), town, error)) {
    check(!error.empty(), "a refused town file gives no reason");
    check(fuzz::printableText(error), "the reason quotes raw bytes: " + error);
    check(town.arrivalX == 4242 && town.placeTexts[52] == "marker",
          "a refused town file changed the town");
    return 0;
  }
  for (const MonsterSlot& m : town.inhabitants) {
    if (!m.used()) continue;
    check(m.x >= 0 && m.x <= 99 && m.y >= 0 && m.y <= 99, "a townsperson off the map");
    check(m.glyph >= 0 && m.glyph < kTileCodes && m.underTile >= 0 && m.underTile < kTileCodes,
          "a townsperson of no tile");
  }
  for (int entry : {40, 50}) {
    const int x = town.placeData[static_cast<std::size_t>(entry)];
    const int y = town.placeData[static_cast<std::size_t>(entry) + 1];
    check(x >= 0 && x <= 99 && y >= 0 && y <= 99, "a bed or a berth off the map");
  }

  // The game plays in it: the file stands for one of the ten towns and
  // castles, each of which treats some texts of its own.
  const int place = 1 + static_cast<int>(size % 10);
  const std::string file = placeFileName(place, ".cit");
  fuzz::writeFile(file, stored);
  const std::uint64_t h = fuzz::hashOf(stored);
  auto con = Console::headless(townKeys(h), h);
  auto game = std::make_unique<Game>(*con);
  Game& g = *game;
  const rig::Build build = h % 3 == 0   ? rig::Build::Rich
                           : h % 3 == 1 ? rig::Build::Strong
                                        : rig::Build::Fresh;
  try {
    rig::prepareGame(g, rig::adventurer(build, false));
    rig::enterPlacement(g, {"fuzz", place});
    rig::playTurns(g);
  } catch (const PlaceFileError& e) {
    fuzz::fail("the game refused a town file its reader accepted: " + e.message);
  } catch (const QuitRequested&) {
  }
  fuzz::restoreGameFile(file);
  return 0;
}
