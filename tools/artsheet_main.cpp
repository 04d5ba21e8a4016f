// artsheet: draws the glyph source or the title picture into a PPM image, so
// the art can be looked at while it is drawn (convert it with pnmtopng).
//
//   artsheet glyphs data/glyphs.txt sheet.ppm   all 68 glyphs in their game
//                                               colours, then terrain tiled 3 x 3
//   artsheet title data/title.txt title.ppm     the title picture in red on black

#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "core/Names.h"
#include "tools/GlyphSource.h"
#include "tools/TitleSource.h"

namespace vemar {
namespace {

// One pixel as the PPM body stores it: red, green and blue bytes in that order.
struct Rgb {
  unsigned char r, g, b;
};
// The 16 colours of the EGA screen.
constexpr Rgb kEga[16] = {{0, 0, 0},     {0, 0, 170},    {0, 170, 0},    {0, 170, 170},
                          {170, 0, 0},   {170, 0, 170},  {170, 85, 0},   {170, 170, 170},
                          {85, 85, 85},  {85, 85, 255},  {85, 255, 85},  {85, 255, 255},
                          {255, 85, 85}, {255, 85, 255}, {255, 255, 85}, {255, 255, 255}};

// The colour each glyph record is drawn in: the tile colours of the surface,
// the dungeon colours for the dungeon pictures, yellow fire.
int recordColour(int record) {
  // Named records get a fixed index into kEga. For example, kGrass gives 2, which is (0, 170, 0),
  // and kBlank gives 0, which is black.
  switch (record) {
    case kTrees:
    case kBrush:
    case kCobblestone:
    case kHurtFlash:
      return 4;
    case kDungeonEntrance:
    case kFountain:
    case kClosedDoor:
    case kLockedDoor:
      return 6;
    case kGrass:
      return 2;
    case kWater:
      return 1;
    case kBlank:
      return 0;
    case kDungeonWallGlyph:
      return 8;
    case kFireGlyph:
      return 14;
    default:
      break;
  }
  // The dungeon pictures are ten records starting at kDungeonGlyphs, coloured by their offset. For
  // example, kDungeonGlyphs + 3 takes dungeon[3] = 8, the grey (85, 85, 85). Any record not
  // matched so far falls through to 15, white.
  if (record >= kDungeonGlyphs && record < kDungeonGlyphs + 10) {
    constexpr int dungeon[10] = {15, 15, 6, 8, 15, 8, 15, 8, 15, 15};
    return dungeon[record - kDungeonGlyphs];
  }
  return 15;
}

// A w x h canvas, stored row by row, that starts all black (kEga[0]).
class Image {
 public:
  Image(int w, int h) : w_(w), h_(h), px_(static_cast<std::size_t>(w * h), kEga[0]) {}
  // Points off the canvas are dropped without a word. This lets box() draw frames that start at
  // left - 1 or run past an edge.
  void set(int x, int y, Rgb c) {
    if (x >= 0 && y >= 0 && x < w_ && y < h_) px_[static_cast<std::size_t>(y * w_ + x)] = c;
  }
  void box(int x, int y, int w, int h, Rgb c) {
    for (int j = 0; j < h; ++j)
      for (int i = 0; i < w; ++i) set(x + i, y + j, c);
  }
  // Writes a binary P6 header with maxval 255, then the pixels in row order. The result comes from
  // fclose, so a failure while flushing the buffered bytes also returns false.
  bool write(const std::string& path) const {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    std::fprintf(f, "P6\n%d %d\n255\n", w_, h_);
    for (const Rgb& p : px_) {
      std::fputc(p.r, f);
      std::fputc(p.g, f);
      std::fputc(p.b, f);
    }
    return std::fclose(f) == 0;
  }

 private:
  int w_, h_;
  std::vector<Rgb> px_;
};

// Each glyph row is 16 bits with the leftmost column in the top bit, and every set bit becomes a
// scale x scale box. For example, bit 0x8000 >> 3 = 0x1000 is column 3, drawn at left + 9 when
// scale is 3.
void drawGlyphAt(Image& img, const GlyphTable& table, int record, int left, int top, int scale,
                 int colour) {
  for (int r = 0; r < 16; ++r) {
    const std::uint16_t bits = table.row(record, r);
    for (int c = 0; c < 16; ++c) {
      if (bits & (0x8000u >> c))
        img.box(left + c * scale, top + r * scale, scale, scale, kEga[colour]);
    }
  }
}

// Returns the process exit status: 1 when the source cannot be read or parsed or the image cannot
// be written, 0 otherwise.
int glyphSheet(const std::string& source, const std::string& out) {
  std::string text, error;
  if (!readWholeFile(source, text, error)) {
    std::cerr << error << "\n";
    return 1;
  }
  GlyphTable table;
  SourceFault fault;
  if (!parseGlyphSource(text, table, fault)) {
    std::cerr << faultMessage(source, fault) << "\n";
    return 1;
  }
  constexpr int scale = 3, cell = 16 * scale, gap = 6, perRow = 12;
  constexpr int tiled[] = {kTrees,
                           kBrush,
                           kGrass,
                           kWater,
                           kCobblestone,
                           kWall,
                           kDungeonGlyphs + kPlainFountain,
                           kDungeonGlyphs + kGround,
                           kDungeonGlyphs + kWater,
                           kDungeonWallGlyph,
                           kFireGlyph,
                           kDungeonEntrance};
  constexpr int tiledCount = sizeof tiled / sizeof tiled[0];
  // Rounds up, so a part row still gets a row. For example, 68 records at 12 per row gives (68 +
  // 11) / 12 = 6 rows.
  const int rows = (kGlyphRecords + perRow - 1) / perRow;
  // 12 cells of 48 pixels, each followed by a 6-pixel gap, plus the leading gap: 12 * 54 + 6 =
  // 654.
  const int sheetW = perRow * (cell + gap) + gap;
  const int tiledTop = rows * (cell + gap) + 3 * gap;
  // The 12 tiled terrains, 4 to a row, fill three rows. Each row is a 3 x 3 block of cells, 144
  // pixels, plus a gap.
  const int sheetH = tiledTop + 3 * (3 * cell + gap) + gap;
  Image img(sheetW, sheetH);
  for (int n = 0; n < kGlyphRecords; ++n) {
    const int left = gap + (n % perRow) * (cell + gap);
    const int top = gap + (n / perRow) * (cell + gap);
    // A grey frame one pixel wide, then a black interior, so even an empty glyph shows where its
    // cell is.
    img.box(left - 1, top - 1, cell + 2, cell + 2, kEga[8]);
    img.box(left, top, cell, cell, kEga[0]);
    // recordColour gives kBlank black, which would vanish on the black cell, so it is drawn in
    // light grey (7) here.
    drawGlyphAt(img, table, n, left, top, scale, n == kBlank ? 7 : recordColour(n));
  }
  // Terrain laid 3 x 3, to see the seams.
  for (int t = 0; t < tiledCount; ++t) {
    // Each tiled block is three cells wide, and four blocks sit side by side.
    const int left = gap + (t % 4) * (3 * cell + gap);
    const int top = tiledTop + (t / 4) * (3 * cell + gap);
    for (int j = 0; j < 3; ++j)
      for (int i = 0; i < 3; ++i)
        drawGlyphAt(img, table, tiled[t], left + i * cell, top + j * cell, scale,
                    recordColour(tiled[t]));
  }
  if (!img.write(out)) {
    std::cerr << out << ": cannot be written\n";
    return 1;
  }
  return 0;
}

// Draws the 320 x 200 screen three times over, 960 x 600, with each title point a 3 x 3 box in red
// (kEga[4]). On success it prints how many points were read.
int titleSheet(const std::string& source, const std::string& out) {
  std::string text, error;
  if (!readWholeFile(source, text, error)) {
    std::cerr << error << "\n";
    return 1;
  }
  std::vector<TitlePoint> points;
  SourceFault fault;
  if (!parseTitleSource(text, points, fault)) {
    std::cerr << faultMessage(source, fault) << "\n";
    return 1;
  }
  constexpr int scale = 3;
  Image img(320 * scale, 200 * scale);
  for (const TitlePoint& p : points) img.box(p.x * scale, p.y * scale, scale, scale, kEga[4]);
  if (!img.write(out)) {
    std::cerr << out << ": cannot be written\n";
    return 1;
  }
  std::cout << points.size() << " points\n";
  return 0;
}

}  // namespace
}  // namespace vemar

// Only an exact mode word and exactly two paths are accepted. Anything else prints the usage and
// exits with 1.
int main(int argc, char** argv) {
  if (argc == 4 && std::string(argv[1]) == "glyphs") return vemar::glyphSheet(argv[2], argv[3]);
  if (argc == 4 && std::string(argv[1]) == "title") return vemar::titleSheet(argv[2], argv[3]);
  std::cerr << "usage: artsheet glyphs|title SOURCE OUT.ppm\n";
  return 1;
}
