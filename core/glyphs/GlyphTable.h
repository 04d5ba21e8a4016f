#pragma once
// The 68 glyph records of vemar.FNT and the routine that draws them.
//
// Record n is the 16 x 16 picture of TileCode n (n up to 55); records 56..67
// hold the dungeon pictures, the dungeon wall and the fire, which the place
// loader exchanges into place. A record is 48 bytes: 16 rows of a
// little-endian word whose bit 15 is the leftmost pixel, then 16 bytes that
// are never drawn.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace vemar {

class Console;

inline constexpr int kGlyphRecords = 68;
inline constexpr int kGlyphRecordBytes = 48;
inline constexpr int kGlyphTableBytes = kGlyphRecords * kGlyphRecordBytes;

struct GlyphTable {
  std::array<std::uint8_t, kGlyphTableBytes> bytes{};

  // The row r (0..15) of record n as 16 pixels, bit 15 leftmost.
  std::uint16_t row(int record, int r) const;
  // Swaps the 48 bytes of two records.
  void exchange(int a, int b);
};

// Reads a glyph file image (header and data). On a fault returns false and
// puts one line naming what is wrong into `error`; the table is then left
// as it was. The data is never read beyond the 68 records of the table.
bool parseGlyphFile(const std::string& bytes, GlyphTable& table, std::string& error);
// Loads the file `path`; false with `error` ("vemar.FNT: ...") on a fault.
bool loadGlyphFile(const std::string& path, GlyphTable& table, std::string& error);
// The file image of a table, as the glyph compiler writes it.
std::string glyphFileImage(const GlyphTable& table);

// Draws each record named by a byte of `codes` at (x, 2y), then advances x
// by dx and y by dy; x and y are written back. y counts pairs of scan lines.
// Opaque paints the whole 16 x 16 cell (clear pixels black); overlay paints
// only the set pixels.
void drawTileOpaque(Console& con, const GlyphTable& table, std::string_view codes, int& x, int& y,
                    int dx, int dy, int colour);
void drawTileOverlay(Console& con, const GlyphTable& table, std::string_view codes, int& x, int& y,
                     int dx, int dy, int colour);

// One glyph at a view position, the common case.
void drawGlyph(Console& con, const GlyphTable& table, int code, int x, int y, int colour);

}  // namespace vemar
