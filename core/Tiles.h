#pragma once
// The tile catalogue: colours, names and who may walk where.

#include <array>
#include <cstdint>
#include <string>

#include "core/Game.h"

namespace vemar {

// The built-in TileColours.
extern const std::array<std::uint8_t, kTileCodes> DefaultTileColours;

void fillTileColours(Game& g);
// The name the "I" command gives the tile under the adventurer ("" for none);
// `endsLine` is false for the altar of a level without an attribute.
std::string tileName(Game& g, int tile, bool& endsLine);

}  // namespace vemar
