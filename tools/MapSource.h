#pragma once
// The map sources (data/maps/place<n>.map): a place's tiles drawn as text,
// one character per tile, compiled into the 10000 bytes of place<n>.dat.

#include <string>

#include "core/Game.h"
#include "tools/SourceText.h"

namespace vemar {

struct PlaceMap {
  int place = 0;
  int placeLine = 0;  // the line of "place N"
  MapBuffer bytes{};
};

// The TileCode of a map character in the legend of `place` (the surface
// legend for places 10 and below, the dungeon legend above), or -1.
int mapLegendCode(int place, char c);
// The character that draws `code` in the legend of `place`, or 0 when none does.
char mapLegendChar(int place, int code);

// Reads a whole map source. On a fault returns false with the first fault found.
bool parseMapSource(const std::string& text, PlaceMap& map, SourceFault& fault);

// mapc's work: the source's text into the 10000 bytes of place<n>.dat. A
// source whose file name is place<n>.map must draw place n.
bool compileMapSource(const std::string& text, const std::string& path, std::string& output,
                      SourceFault& fault);

}  // namespace vemar
