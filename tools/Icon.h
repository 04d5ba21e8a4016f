#pragma once
// The game's icon for the desktop, drawn from its own art: one 16 x 16 glyph
// in its EGA colour on a black tile, as it stands in the game's view, the
// tile's corners cut round. Every size is the glyph enlarged by a whole
// factor, each glyph pixel a square block, so the icon keeps the game's
// hard pixels at 16 and at 256 alike.

#include <array>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "core/Names.h"
#include "core/glyphs/GlyphTable.h"

namespace vemar {

struct IconDesign {
  int record = 0;      // the glyph drawn
  int colour = 15;     // its EGA colour, 0..15
  int background = 0;  // the tile's EGA colour
};

// The adventurer as the view shows him: white on black. At 32 pixels he
// reads at a glance, where the castle's towers and the town's roofs blur.
inline constexpr IconDesign kGameIcon{kAdventurer, 15, 0};

// The desktop's id: the icon's file name, the desktop file and the metainfo.
inline constexpr const char* kDesktopId = "io.github.vemar.Vemar";

// The sizes of the hicolor theme the icon is made in.
inline constexpr std::array<int, 6> kIconSizes{16, 32, 48, 64, 128, 256};

// Red, green, blue and opacity of every pixel, row by row.
struct RgbaPicture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;
};

// Draws `design` at `size` x `size` pixels. False with `error` when the size
// is not a whole multiple of 16 or the design names a glyph or a colour
// outside the tables.
bool drawIcon(const GlyphTable& glyphs, const IconDesign& design, int size, RgbaPicture& picture,
              std::string& error);

// Writes the picture as an RGBA PNG, whole or not at all.
bool writeRgbaPng(const std::string& path, const RgbaPicture& picture, std::string& error);

// The icon tool's work: the glyph source read, every size written to
// <folder>/hicolor/<N>x<N>/apps/<id>.png. Returns the exit code; faults go
// to `errors` as one line each.
int makeIcons(const std::string& glyphSource, const std::string& folder, const IconDesign& design,
              std::ostream& errors);

}  // namespace vemar
