/*
 * Reads the status panel off fixed rows and columns of the console's text, and names each view
 * cell by looking up its 16 by 16 bitmap and colour in tables built from the glyph file, one per
 * kind of scenery. Eyes::load must run before Eyes::read; with empty tables every drawn cell reads
 * as kStrange.
 */
#include "tools/questbot/Sight.h"

#include <cctype>
#include <cstdlib>

#include "core/Tiles.h"

namespace vemar::bot {

namespace {

// The first whole number on a panel row from `column` on.
int numberAt(const Console& con, int row, int column) {
  // Columns count from 1; a column past the row's end, or no digits after the spaces and an
  // optional minus, gives 0. From column 1 of "  -12 x" it reads -12.
  const std::string text = con.rowText(row);
  if (column - 1 >= static_cast<int>(text.size())) return 0;
  std::size_t at = static_cast<std::size_t>(column - 1);
  while (at < text.size() && text[at] == ' ') ++at;
  std::size_t end = at;
  if (end < text.size() && text[end] == '-') ++end;
  while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) ++end;
  return std::atoi(text.substr(at, end - at).c_str());
}

// Only letters are taken; a non-letter at the column gives an empty word.
std::string wordAt(const Console& con, int row, int column) {
  const std::string text = con.rowText(row);
  std::size_t at = static_cast<std::size_t>(column - 1);
  std::string word;
  while (at < text.size() && std::isalpha(static_cast<unsigned char>(text[at]))) word += text[at++];
  return word;
}

// The dungeon colours of codes 0..9 and of the wall.
constexpr int kBelowColours[10] = {15, 15, 6, 8, 15, 8, 15, 8, 15, 15};

}  // namespace

Panel readPanel(const Console& con) {
  Panel p;
  const std::string top = con.rowText(2);
  std::size_t a = top.find_first_not_of(" \xBA");
  std::size_t b = top.find_last_not_of(" \xBA");
  // Trimmed of spaces and \xBA border characters, and kept only when it starts at index 20 or
  // later.
  if (a != std::string::npos && a >= 20) p.name = top.substr(a, b - a + 1);
  p.hitPoints = numberAt(con, 5, 33);
  p.dead = con.rowText(5).find("DEAD") != std::string::npos;
  p.magicPoints = numberAt(con, 6, 35);
  p.experience = numberAt(con, 7, 33);
  p.food = numberAt(con, 9, 27);
  p.gold = numberAt(con, 10, 27);
  p.weapon = wordAt(con, 12, 30);
  p.armour = wordAt(con, 13, 30);
  return p;
}

std::uint64_t Eyes::key(const std::array<std::uint16_t, 16>& rows, int colour) {
  // The colour is mixed into the starting value and each row then folded in by xor and multiply,
  // so one bitmap in two colours gives two keys.
  std::uint64_t h = 1469598103934665603ull ^ static_cast<std::uint64_t>(colour);
  for (std::uint16_t r : rows) h = (h ^ r) * 1099511628211ull;
  return h;
}

bool Eyes::load(const std::string& glyphFile, std::string& error) {
  if (!loadGlyphFile(glyphFile, glyphs_, error)) return false;
  auto picture = [this](int record, int colour) {
    std::array<std::uint16_t, 16> rows{};
    for (int r = 0; r < 16; ++r) rows[static_cast<std::size_t>(r)] = glyphs_.row(record, r);
    return key(rows, colour);
  };
  // Tiles drawn in colour 0 get no entry; emplace keeps an existing key, so when two tiles fold to
  // one key the lower code wins.
  for (int t = 0; t < kTileCodes; ++t) {
    const int colour = DefaultTileColours[static_cast<std::size_t>(t)];
    if (colour == 0) continue;  // drawn black: unseen
    surface_.emplace(picture(t, colour), t);
    // The fire table differs from the surface one only for tile 5; the below table uses other
    // glyph records for codes under 10 and for 23.
    fire_.emplace(picture(t == 5 ? 67 : t, t == 5 ? 14 : colour), t);
    if (t < 10) {
      below_.emplace(picture(56 + t, kBelowColours[t]), t);
    } else if (t == 23) {
      below_.emplace(picture(66, 8), t);
    } else {
      below_.emplace(picture(t, colour), t);
    }
  }
  return true;
}

Eyes::View Eyes::read(Console& con, Scenery scenery, const Cells* only) const {
  const std::unordered_map<std::uint64_t, int>& known = scenery == Scenery::Below  ? below_
                                                        : scenery == Scenery::Fire ? fire_
                                                                                   : surface_;
  View view{};
  const int width = con.pixelWidth();
  const std::uint8_t* pixels = con.pixels();
  for (int row = 0; row < 7; ++row) {
    for (int col = 0; col < 9; ++col) {
      int& cell = view[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)];
      // The centre and any cell left out by only are marked unseen without reading pixels.
      if ((row == 3 && col == 4) ||
          (only && !(*only)[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)])) {
        cell = kUnseen;
        continue;
      }
      std::array<std::uint16_t, 16> rows{};
      int colour = 0;
      bool mixed = false;
      for (int r = 0; r < 16; ++r) {
        // Cells are 16 pixels square after an 8-pixel margin: cell row 1, column 2 starts at x 40,
        // y 24.
        const std::uint8_t* line = pixels + (8 + 16 * row + r) * width + 8 + 16 * col;
        std::uint16_t bits = 0;
        for (int x = 0; x < 16; ++x) {
          const int c = line[x];
          if (c == 0) continue;
          bits |= static_cast<std::uint16_t>(0x8000u >> x);
          // The first nonzero pixel sets the colour and any other nonzero value marks the cell
          // mixed; the leftmost pixel goes to the top bit.
          if (colour == 0) colour = c;
          mixed = mixed || c != colour;
        }
        rows[static_cast<std::size_t>(r)] = bits;
      }
      // All black gives kUnseen; two colours or an unknown key give kStrange.
      if (colour == 0) {
        cell = kUnseen;
      } else if (mixed) {
        cell = kStrange;
      } else {
        const auto it = known.find(key(rows, colour));
        cell = it == known.end() ? kStrange : it->second;
      }
    }
  }
  return view;
}

}  // namespace vemar::bot
