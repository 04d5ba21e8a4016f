// persona.dat: whatever the file holds, the reader refuses it with a reason
// and changes nothing, or accepts it; an accepted save writes back as it was
// read, and the game starts on it and plays.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "core/Game.h"
#include "core/Persona.h"
#include "core/console/Console.h"
#include "fuzz/FuzzSupport.h"
#include "game/Startup.h"
#include "tests/soak/PlaceRig.h"

using namespace vemar;
using fuzz::check;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::enterGameCopy();
  std::freopen("/dev/null", "w", stdout);  // the game's closing lines
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text = fuzz::bytesOf(data, size);
  Persona marker;
  marker.adventurerName = "Marker";
  marker.turnCount = 12345;
  marker.stats[gold] = 77;
  Persona p = marker;
  std::string error;
  if (!parsePersona(text, p, error)) {
    check(!error.empty(), "a refused save gives no reason");
    check(fuzz::printableText(error), "the reason quotes raw bytes: " + error);
    check(personaFileText(p) == personaFileText(marker), "a refused save changed the adventurer");
    return 0;
  }

  // What chooses a square or a table entry lies inside it.
  auto within = [&](int stat, int low, int high) {
    const int v = p.stats[static_cast<std::size_t>(stat)];
    check(v >= low && v <= high,
          std::string(statName(stat)) + " " + std::to_string(v) + " was accepted");
  };
  within(posX, 0, 99);
  within(posY, 0, 99);
  within(readiedWeapon, 0, kWeaponKinds - 1);
  within(wornArmour, 0, kArmourKinds - 1);
  check(!p.adventurerName.empty() && p.adventurerName.size() <= 14, "a name of the wrong length");
  for (int s = 0; s < kRoamingSlots; ++s) {
    const MonsterSlot& m = p.monsters[static_cast<std::size_t>(s)];
    if (!m.used()) continue;
    check(m.x >= 0 && m.x <= 99 && m.y >= 0 && m.y <= 99, "a monster off the map was accepted");
    check(m.glyph >= 0 && m.glyph < kTileCodes, "a monster of no tile was accepted");
  }

  // Saved again, it reads back the same.
  const std::string again = personaFileText(p);
  Persona q;
  check(parsePersona(again, q, error), "a written save is refused: " + error);
  check(personaFileText(q) == again, "a save reads back other than it was written");

  // The game starts on it and plays a few turns; without music, whose
  // player is a program of its own that is not fuzzed here.
  q.stats[musicOption] = 0;
  q.stats[musicOn] = 0;
  fuzz::writeFile("persona.dat", personaFileText(q));
  fuzz::writeFile("link.dat", " 1 \r\n");
  const std::uint64_t h = fuzz::hashOf(text);
  std::string keys;
  for (int i = 0; i < 24; ++i)
    keys += rig::keysOfByte(static_cast<std::uint8_t>(h >> (i % 8 * 8)) + i);
  auto con = Console::headless(keys, h);
  const int status = runMainGame(*con);
  const std::string& shown = con->transcript();
  check(status == 0, "the game stopped on a save it accepted: " +
                         shown.substr(shown.size() > 300 ? shown.size() - 300 : 0));
  return 0;
}
