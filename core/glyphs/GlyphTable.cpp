/*
 * Holds the glyph records of a file image, writes that image back, and draws records into the
 * console's pixels. parseGlyphFile reads the length from header bytes 5 (low) and 6 (high) and
 * accepts only exactly kGlyphTableBytes, so glyphFileImage's output parses back into the same
 * table. drawTile walks the codes, drawing each cell either through an unchecked
 * eight-pixels-at-a-time path when it lies wholly on the screen or through a per-pixel clipped
 * path otherwise, and tells the console once at the end that its pixels changed.
 */
#include "core/glyphs/GlyphTable.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "core/console/Console.h"
#include "core/console/PixelRow.h"

namespace vemar {

std::uint16_t GlyphTable::row(int record, int r) const {
  // Example: record 2, row 3 is at 2*48 + 6 = 102, low byte 102, high byte 103. Nothing is
  // checked: record must be below kGlyphRecords and r within 0..15.
  const std::size_t at = static_cast<std::size_t>(record * kGlyphRecordBytes + 2 * r);
  return static_cast<std::uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}

void GlyphTable::exchange(int a, int b) {
  // a and b must both name records below kGlyphRecords; the ranges are not checked.
  std::swap_ranges(bytes.begin() + a * kGlyphRecordBytes,
                   bytes.begin() + (a + 1) * kGlyphRecordBytes,
                   bytes.begin() + b * kGlyphRecordBytes);
}

bool parseGlyphFile(const std::string& bytes, GlyphTable& table, std::string& error) {
  if (bytes.size() < 7) {
    error = "the file is shorter than its 7-byte header";
    return false;
  }
  // Header bytes 0..4 are not checked. For the full table, 3264 bytes, these are 0xC0 and 0x0C.
  const std::size_t length = static_cast<std::uint8_t>(bytes[5]) |
                             (static_cast<std::size_t>(static_cast<std::uint8_t>(bytes[6])) << 8);
  // The table is only written at the copy below, so any failure leaves it untouched; bytes past 7
  // + length are ignored.
  if (bytes.size() < 7 + length) {
    error = "the header promises " + std::to_string(length) +
            " bytes of glyphs but the file holds " + std::to_string(bytes.size() - 7);
    return false;
  }
  if (length > static_cast<std::size_t>(kGlyphTableBytes)) {
    error = "the header promises " + std::to_string(length) + " bytes, more than the " +
            std::to_string(kGlyphTableBytes) + " of the 68 glyphs";
    return false;
  }
  if (length < static_cast<std::size_t>(kGlyphTableBytes)) {
    error = "the file holds " + std::to_string(length) + " bytes of glyphs; the game needs all " +
            std::to_string(kGlyphTableBytes);
    return false;
  }
  std::copy_n(bytes.begin() + 7, length, table.bytes.begin());
  return true;
}

bool loadGlyphFile(const std::string& path, GlyphTable& table, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path + ": file not found";
    return false;
  }
  std::ostringstream data;
  data << in.rdbuf();
  std::string why;
  // The reason is kept apart so that the error carries the path in front of it.
  if (!parseGlyphFile(data.str(), table, why)) {
    error = path + ": " + why;
    return false;
  }
  return true;
}

std::string glyphFileImage(const GlyphTable& table) {
  std::string out;
  out.push_back(static_cast<char>(0xFD));  // the marker byte of a memory image
  out.push_back(0);                        // segment, never read
  out.push_back(0);
  out.push_back(0);  // offset, never read
  out.push_back(0);
  out.push_back(static_cast<char>(kGlyphTableBytes & 0xFF));
  out.push_back(static_cast<char>(kGlyphTableBytes >> 8));
  out.append(table.bytes.begin(), table.bytes.end());
  return out;
}

namespace {

// A cell wholly on the screen: eight pixels at a time, as the adapter took
// them, without a check per pixel.
template <bool kOpaque>
void drawWholeCell(std::uint8_t* out, int width, const std::uint8_t* rows, std::uint8_t ink) {
  const std::uint64_t inks = inkRow(ink);
  for (int r = 0; r < 16; ++r, out += width) {
    // A row is a little-endian word whose high byte is the left half.
    const std::uint8_t left = rows[2 * r + 1];
    const std::uint8_t right = rows[2 * r];
    if constexpr (kOpaque) {
      paintRowOpaque(out, left, inks);
      paintRowOpaque(out + 8, right, inks);
    } else {
      paintRowOverlay(out, left, inks);
      paintRowOverlay(out + 8, right, inks);
    }
  }
}

void drawTile(Console& con, const GlyphTable& table, std::string_view codes, int& x, int& y, int dx,
              int dy, int colour, bool opaque) {
  std::uint8_t* screen = con.pixels();
  const int width = con.pixelWidth();
  const int height = con.pixelHeight();
  const auto ink = static_cast<std::uint8_t>(colour & 15);
  for (char c : codes) {
    const int record = static_cast<std::uint8_t>(c);
    // A code of 68 or more draws nothing, but the position still advances below.
    if (record < kGlyphRecords) {
      // The cell covers screen rows 2y to 2y+15. Example: with width 640, x = 624 takes this path,
      // while x = 625 falls to the clipped loop.
      if (x >= 0 && x + 16 <= width && 2 * y >= 0 && 2 * y + 16 <= height) {
        std::uint8_t* out = screen + 2 * y * width + x;
        const std::uint8_t* rows =
            &table.bytes[static_cast<std::size_t>(record * kGlyphRecordBytes)];
        if (opaque) {
          drawWholeCell<true>(out, width, rows, ink);
        } else {
          drawWholeCell<false>(out, width, rows, ink);
        }
      } else {
        for (int r = 0; r < 16; ++r) {
          const int sy = 2 * y + r;
          if (sy < 0 || sy >= height) continue;
          const std::uint16_t bits = table.row(record, r);
          std::uint8_t* line = screen + sy * width;
          for (int px = 0; px < 16; ++px) {
            const int sx = x + px;
            if (sx < 0 || sx >= width) continue;
            // px 0 tests bit 15, the leftmost pixel, as row() lays the word out.
            if (bits & (0x8000u >> px)) {
              line[sx] = ink;
            } else if (opaque) {
              line[sx] = 0;
            }
          }
        }
      }
    }
    // x and y are references, so the caller gets back the position after the last code.
    x += dx;
    y += dy;
  }
  // Called once, after every code, rather than once per cell.
  con.touched();
}

}  // namespace

void drawTileOpaque(Console& con, const GlyphTable& table, std::string_view codes, int& x, int& y,
                    int dx, int dy, int colour) {
  drawTile(con, table, codes, x, y, dx, dy, colour, true);
}

void drawTileOverlay(Console& con, const GlyphTable& table, std::string_view codes, int& x, int& y,
                     int dx, int dy, int colour) {
  drawTile(con, table, codes, x, y, dx, dy, colour, false);
}

void drawGlyph(Console& con, const GlyphTable& table, int code, int x, int y, int colour) {
  const char c = static_cast<char>(code);
  // x and y are copies here, so the advance of 0, 0 goes nowhere and the caller's values stay as
  // they were.
  drawTileOpaque(con, table, std::string_view(&c, 1), x, y, 0, 0, colour);
}

}  // namespace vemar
