// Place maps: any 10000 bytes are a map the game walks, draws and peoples
// without a read or a write outside its tables; a shorter file is refused.
//
// An input is the map file; bytes after the first 10000 (which the game
// never reads) choose the kind of place and the keys: the first the place,
// the second the level below ground, the rest one key each.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "core/Places.h"
#include "core/console/Console.h"
#include "fuzz/FuzzSupport.h"
#include "tests/soak/PlaceRig.h"

using namespace vemar;
using fuzz::check;

namespace {

struct Kind {
  int place;
  bool aboard;
};
constexpr std::array<Kind, 12> kKinds = {{{0, false},
                                          {0, true},
                                          {1, false},
                                          {2, false},
                                          {3, false},
                                          {8, false},
                                          {kSiegeCastle, false},
                                          {11, false},
                                          {12, false},
                                          {13, false},
                                          {15, false},
                                          {kSpiritWorld, false}}};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::enterGameCopy();
  std::freopen("/dev/null", "w", stdout);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes = fuzz::bytesOf(data, size);
  const std::string tail = size > kMapBytes ? bytes.substr(kMapBytes) : std::string();
  const Kind kind =
      tail.empty() ? kKinds[0] : kKinds[static_cast<std::uint8_t>(tail[0]) % kKinds.size()];
  rig::Placement at{"fuzz", kind.place, 1, kind.aboard, 40, 40};
  if (tail.size() > 1) at.level = 1 + static_cast<std::uint8_t>(tail[1]) % 10;
  std::string keys;
  for (std::size_t i = 2; i < tail.size() && i < 66; ++i)
    keys += rig::keysOfByte(static_cast<std::uint8_t>(tail[i]));
  if (tail.size() <= 2) keys = "<Up><Right><Right><Down><Left>IZS A<Up>KX";

  const std::string file = placeFileName(kind.place, ".dat");
  fuzz::writeFile(file, bytes);
  auto con = Console::headless(keys, fuzz::hashOf(tail));
  auto game = std::make_unique<Game>(*con);
  Game& g = *game;
  bool refused = false;
  try {
    rig::prepareGame(g, rig::adventurer(rig::Build::Strong, false));
    if (rig::enterPlacement(g, at)) rig::playTurns(g);
  } catch (const PlaceFileError& e) {
    refused = true;
    check(e.message.rfind(file + ": ", 0) == 0, "the message names no file: " + e.message);
  } catch (const QuitRequested&) {
  }
  fuzz::restoreGameFile(file);
  check(refused == (size < static_cast<std::size_t>(kMapBytes)),
        refused ? "a whole map was refused" : "a short map was read");
  return 0;
}
