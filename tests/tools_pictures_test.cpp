// The picture compilers: glyphs into vemar.FNT, maps into place<n>.dat, the
// title into title.dat, byte for byte, and their faults with their lines.

#include <gtest/gtest.h>

#include <bit>
#include <filesystem>
#include <map>

#include "core/glyphs/GlyphTable.h"
#include "tests/support/Text.h"
#include "tools/GlyphSource.h"
#include "tools/MapSource.h"
#include "tools/TitleSource.h"

namespace vemar {
namespace {

using test::fileText;

// Each copy is ended by a newline.
std::string repeat(const std::string& line, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += line + "\n";
  return out;
}

// ---------------------------------------------------------------------------
// Glyphs

// A whole glyph source: every glyph clear except those given.
std::string glyphSource(const std::map<int, std::string>& drawn = {}) {
  std::string out = "# test glyphs\n";
  for (int n = 0; n < kGlyphRecords; ++n) {
    out += "glyph " + std::to_string(n) + " g\n";
    auto it = drawn.find(n);
    // A drawn picture carries its own row newlines; the blank line after it is added below.
    out += it != drawn.end() ? it->second : repeat(std::string(16, '.'), 16);
    out += "\n";
  }
  return out;
}

TEST(ToolsGlyphs, RowsBecomeLittleEndianWordsWithTheLeftmostPixelInBit15) {
  const std::string picture =
      "#...............\n"  // row 0: bit 15
      "...............#\n"  // row 1: bit 0
      "########........\n"  // row 2: the left half
      "........########\n"  // row 3: the right half
      + repeat("#.#.#.#.#.#.#.#.", 12);
  GlyphTable table;
  SourceFault fault;
  ASSERT_TRUE(parseGlyphSource(glyphSource({{12, picture}}), table, fault))
      << fault.line << ": " << fault.what;
  const std::size_t at = 12 * kGlyphRecordBytes;
  // Each row is a little-endian word: 0x8000 gives 00 80, 0x0001 gives 01 00, the left half 0xFF00
  // gives 00 FF, the right half gives FF 00, and "#.#." repeated gives AA AA.
  const std::uint8_t expected[] = {0x00, 0x80, 0x01, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0xAA, 0xAA};
  for (std::size_t i = 0; i < sizeof expected; ++i)
    EXPECT_EQ(table.bytes[at + i], expected[i]) << "byte " << i;
  EXPECT_EQ(table.row(12, 0), 0x8000);
  // The 16 bytes that are never drawn stay clear, and so do the other records.
  for (std::size_t i = 32; i < 48; ++i) EXPECT_EQ(table.bytes[at + i], 0) << "byte " << i;
  EXPECT_EQ(table.row(11, 0), 0);
  EXPECT_EQ(table.row(13, 0), 0);
}

TEST(ToolsGlyphs, TheFileHasItsHeaderAndTheWholeTable) {
  GlyphTable table;
  SourceFault fault;
  std::string image;
  ASSERT_TRUE(compileGlyphSource(glyphSource({{0, repeat(std::string(16, '#'), 16)}}), "glyphs.txt",
                                 image, fault));
  // Seven header bytes come before the table.
  ASSERT_EQ(image.size(), 7u + kGlyphTableBytes);
  // Header bytes 5 and 6 hold the table length, low byte first.
  EXPECT_EQ(static_cast<unsigned char>(image[5]), kGlyphTableBytes & 0xFF);
  EXPECT_EQ(static_cast<unsigned char>(image[6]), kGlyphTableBytes >> 8);
  // Byte 7 is the first table byte; glyph 0 is filled, so it is 0xFF.
  EXPECT_EQ(static_cast<unsigned char>(image[7]), 0xFF);
  // The game loads it back as it was drawn.
  std::string error;
  ASSERT_TRUE(parseGlyphFile(image, table, error)) << error;
  EXPECT_EQ(table.row(0, 15), 0xFFFF);
  EXPECT_EQ(table.row(1, 0), 0);
}

TEST(ToolsGlyphs, FaultsAreRefusedWithTheirLine) {
  // Lines of glyphSource(): 1 the note, then 18 lines per glyph (header,
  // 16 rows, a blank), so glyph n's header is line 2 + 18 n.
  auto replaced = [](int line, const std::string& with) {
    std::string s = glyphSource();
    std::size_t at = 0;
    // This walks to the start of the 1-based line; the replacement keeps that line's newline.
    for (int i = 1; i < line; ++i) at = s.find('\n', at) + 1;
    const std::size_t end = s.find('\n', at);
    return s.substr(0, at) + with + s.substr(end);
  };
  const std::string source = glyphSource();
  struct Case {
    std::string source;
    int line;
    std::string message;
  };
  const Case cases[] = {
      {replaced(2 + 18 * 5, "glyph 4 again"), 2 + 18 * 5,
       "glyph 4 is drawn twice (first on line 74)"},
      {replaced(2 + 18 * 5, "glyph 68 x"), 2 + 18 * 5, "glyph number 68 is outside 0..67"},
      {replaced(2 + 18 * 5, "glyph five"), 2 + 18 * 5, "'five' is not a glyph number"},
      {replaced(2 + 18 * 5, "glyph"), 2 + 18 * 5, "needs its number"},
      {replaced(2 + 18 * 5, "glif 5"), 2 + 18 * 5, "expected 'glyph N name'"},
      {replaced(3 + 18 * 5, "..............."), 3 + 18 * 5,
       "row 1 of glyph 5 is 15 characters wide, needs 16"},
      {replaced(4 + 18 * 5, "......x........."), 4 + 18 * 5, "column 7 holds 'x'"},
      {replaced(19 + 18 * 5, "................"), 19 + 18 * 5, "glyph 5 has more than 16 rows"},
      {replaced(18 + 18 * 5, "glyph 6 early"), 18 + 18 * 5, "glyph 5 has 15 rows, needs 16"},
      {source.substr(0, source.find("glyph 67")), 1207, "glyph 67 is missing"},
      {source + "glyph 66 end\n" + repeat(std::string(16, '.'), 3), 1226,
       "glyph 66 is drawn twice"},
  };
  for (const Case& c : cases) {
    GlyphTable table;
    // A sentinel byte shows whether a refused source wrote into the table.
    table.bytes[0] = 0x5A;
    SourceFault fault;
    EXPECT_FALSE(parseGlyphSource(c.source, table, fault)) << c.message;
    EXPECT_EQ(fault.line, c.line) << c.message << " -> " << fault.what;
    EXPECT_NE(fault.what.find(c.message), std::string::npos) << fault.what;
    EXPECT_EQ(table.bytes[0], 0x5A) << "a refused source leaves the table as it was";
  }
}

TEST(ToolsGlyphs, TheGamesGlyphsAreAllDrawnAndBuiltIntoTheGameFolder) {
  const std::string text = fileText(std::string(VEMAR_SOURCE_DIR) + "/data/glyphs.txt");
  GlyphTable table;
  SourceFault fault;
  ASSERT_TRUE(parseGlyphSource(text, table, fault))
      << "data/glyphs.txt:" << fault.line << ": " << fault.what;
  for (int n = 0; n < kGlyphRecords; ++n) {
    int set = 0;
    for (int r = 0; r < 16; ++r) set += std::popcount(table.row(n, r));
    // Glyph 29 alone must be empty; every other glyph must have more than 8 pixels set.
    if (n == 29) {
      EXPECT_EQ(set, 0) << "the blank is all clear";
    } else {
      EXPECT_GT(set, 8) << "glyph " << n << " is (nearly) empty";
    }
  }
  // The built vemar.FNT must match the image of what the source parses to, byte for byte.
  EXPECT_EQ(fileText(std::string(VEMAR_GAME_DIR) + "/vemar.FNT"), glyphFileImage(table));
}

// ---------------------------------------------------------------------------
// Maps

std::string surfaceMap(int place, const std::vector<std::string>& firstRows = {}) {
  std::string out = "# a test map\nplace " + std::to_string(place) + "\nmap\n";
  for (int y = 0; y < 100; ++y) {
    out += (y < static_cast<int>(firstRows.size()) ? firstRows[static_cast<std::size_t>(y)]
                                                   : std::string(100, '.')) +
           "\n";
  }
  return out;
}

std::string dungeonLevel(int level, const std::string& firstRow) {
  std::string out = "level " + std::to_string(level) + "\n" + firstRow + "\n";
  // The first row plus 19 walls gives the 20 rows a level needs, with no blank line after them.
  out += repeat(std::string(40, '#'), 19);
  return out;
}

TEST(ToolsMaps, EveryLegendCharacterGivesItsTileCode) {
  // Each character's position in this string is its surface tile code: 't' is 0 and '_' is 29.
  const std::string surface = "td,.f~vnk:@phco+=sewgmb#qrzx&_";
  for (int code = 0; code < 30; ++code) {
    EXPECT_EQ(mapLegendCode(3, surface[static_cast<std::size_t>(code)]), code);
    EXPECT_EQ(mapLegendChar(3, code), surface[static_cast<std::size_t>(code)]);
  }
  const std::pair<char, int> dungeon[] = {{'f', 0},  {'a', 1},  {'$', 2},  {'.', 3}, {'*', 4},
                                          {'~', 5},  {'!', 6},  {'e', 7},  {'<', 8}, {'>', 9},
                                          {'+', 15}, {'=', 16}, {'#', 23}, {'_', 29}};
  for (auto [c, code] : dungeon) {
    EXPECT_EQ(mapLegendCode(12, c), code) << c;
    EXPECT_EQ(mapLegendChar(12, code), c);
  }
  // Letters are codes from 30 on in both places: 'A' is 30 and 'Z' is 55.
  for (int place : {0, 16}) {
    EXPECT_EQ(mapLegendCode(place, 'A'), 30);
    EXPECT_EQ(mapLegendCode(place, 'Z'), 55);
    EXPECT_EQ(mapLegendCode(place, ' '), -1);
    EXPECT_EQ(mapLegendCode(place, 'y'), -1);
  }
  EXPECT_EQ(mapLegendCode(12, 't'), -1);  // no trees underground
  EXPECT_EQ(mapLegendCode(3, '$'), -1);   // nor chests on the surface
}

TEST(ToolsMaps, ASurfaceMapIsTheRowsOneByteATile) {
  std::string row0 = std::string(100, '.');
  row0[0] = 't';
  row0[99] = 'k';
  std::string row1 = std::string(100, '~');
  row1[50] = 'V';
  PlaceMap map;
  SourceFault fault;
  ASSERT_TRUE(parseMapSource(surfaceMap(-1, {row0, row1}), map, fault))
      << fault.line << ": " << fault.what;
  // Place -1 stands for kSiegeCastle.
  EXPECT_EQ(map.place, kSiegeCastle);
  EXPECT_EQ(map.bytes[0], 0);
  // 'k' is at index 8 of the surface legend, '~' at 5, and the default '.' at 3.
  EXPECT_EQ(map.bytes[99], 8);
  EXPECT_EQ(map.bytes[100], 5);
  // 'V' is 30+21 = 51, which is 'V'-35.
  EXPECT_EQ(map.bytes[150], 'V' - 35);
  EXPECT_EQ(map.bytes[9999], 3);
  std::string image;
  ASSERT_TRUE(
      compileMapSource(surfaceMap(-1, {row0, row1}), "data/maps/place-1.map", image, fault));
  // The compiled image is the 100 by 100 bytes alone, with no header.
  ASSERT_EQ(image.size(), 10000u);
  EXPECT_EQ(static_cast<unsigned char>(image[99]), 8);
}

TEST(ToolsMaps, DungeonLevelsFollowEachOtherAndTheRestIsWall) {
  std::string first = std::string(40, '.');
  first[0] = 'e';
  first[39] = '>';
  std::string second = std::string(40, '.');
  second[39] = '<';
  second[1] = '$';
  const std::string source =
      "place 12\n# two levels\n" + dungeonLevel(1, first) + "\n" + dungeonLevel(2, second);
  PlaceMap map;
  SourceFault fault;
  ASSERT_TRUE(parseMapSource(source, map, fault)) << fault.line << ": " << fault.what;
  EXPECT_EQ(map.bytes[0], 7);
  EXPECT_EQ(map.bytes[39], 9);
  EXPECT_EQ(map.bytes[40], 23);           // row 1 of level 1
  // Level n starts at row 20*(n-1), and each row is 40 bytes.
  EXPECT_EQ(map.bytes[20 * 40 + 39], 8);  // level 2 starts at row 20
  EXPECT_EQ(map.bytes[20 * 40 + 1], 2);
  // Bytes past the two drawn levels, from row 40 on, are all wall.
  for (std::size_t i = 40 * 40; i < 10000; ++i) ASSERT_EQ(map.bytes[i], 23) << "byte " << i;
}

TEST(ToolsMaps, FaultsAreRefusedWithLineAndColumn) {
  std::string badRow = std::string(100, '.');
  badRow[41] = 'y';
  const std::string level = std::string(40, '.');
  struct Case {
    std::string source;
    int line;
    std::string message;
  };
  const Case cases[] = {
      {"map\n", 1, "expected 'place N' first"},
      {"", 1, "no 'place N' line"},
      {"place 17\nmap\n", 1, "'17' is not a place with a map"},
      {"place 3\n" + repeat(std::string(100, '.'), 100), 2, "expected 'map'"},
      {surfaceMap(3, {std::string(100, '.'), std::string(99, '.')}), 5,
       "99 characters wide, needs 100"},
      {surfaceMap(3, {std::string(100, '.'), badRow}), 5,
       "column 42 holds 'y', which is not in the surface legend"},
      {surfaceMap(3, {std::string(100, '.'), std::string(100, '$')}), 5, "column 1 holds '$'"},
      {surfaceMap(3, {"\t" + std::string(99, '.')}), 4, "column 1 holds a tab"},
      {surfaceMap(3).substr(0, surfaceMap(3).size() - 101), 102, "the map has 99 rows, needs 100"},
      {surfaceMap(3) + std::string(100, '.') + "\n", 104, "more than 100 rows"},
      {surfaceMap(3) + "place 4\n", 104, "unexpected line after the map"},
      {"place 12\nmap\n", 2, "is 40 wide: draw it as 'level 1'"},
      {"place 12\n" + dungeonLevel(2, level), 2, "level 2 comes out of order: expected level 1"},
      {"place 12\nlevel 0\n", 2, "level 0 is outside 1..10"},
      {"place 12\nlevel one\n", 2, "'one' is not a level number"},
      {"place 12\n" + dungeonLevel(1, std::string(40, 'k')), 3,
       "column 1 holds 'k', which is not in the dungeon legend"},
      {"place 12\nlevel 1\n" + repeat(level, 5) + "level 2\n", 8, "level 1 has 5 rows, needs 20"},
      {"place 12\n" + dungeonLevel(1, level) + level + "\n", 23, "level 1 has more than 20 rows"},
      {"place 12\n# nothing drawn\n", 2, "has no level"},
  };
  for (const Case& c : cases) {
    PlaceMap map;
    SourceFault fault;
    EXPECT_FALSE(parseMapSource(c.source, map, fault)) << c.message;
    EXPECT_EQ(fault.line, c.line) << c.message << " -> " << fault.what;
    EXPECT_NE(fault.what.find(c.message), std::string::npos) << fault.what;
  }
  // Eleven levels cannot be.
  std::string eleven = "place 13\n";
  for (int l = 1; l <= 11; ++l) eleven += dungeonLevel(l, level);
  PlaceMap map;
  SourceFault fault;
  EXPECT_FALSE(parseMapSource(eleven, map, fault));
  EXPECT_EQ(fault.line, 2 + 21 * 10);
  EXPECT_NE(fault.what.find("level 11 is outside 1..10"), std::string::npos) << fault.what;
  // The file's name and its place must agree.
  std::string image;
  EXPECT_FALSE(compileMapSource(surfaceMap(3), "place4.map", image, fault));
  EXPECT_EQ(fault.line, 2);
  EXPECT_NE(fault.what.find("named for place 4 but draws place 3"), std::string::npos)
      << fault.what;
}

TEST(ToolsMaps, EveryMapOfTheGameIsBuiltIntoTheGameFolder) {
  const std::filesystem::path maps = std::filesystem::path(VEMAR_SOURCE_DIR) / "data" / "maps";
  // The test is skipped when the maps folder is absent; otherwise every .map file must match the
  // game folder's <stem>.dat.
  if (!std::filesystem::exists(maps)) GTEST_SKIP() << "no map sources yet";
  for (const auto& entry : std::filesystem::directory_iterator(maps)) {
    if (entry.path().extension() != ".map") continue;
    std::string image;
    SourceFault fault;
    ASSERT_TRUE(
        compileMapSource(fileText(entry.path().string()), entry.path().string(), image, fault))
        << entry.path().filename() << ":" << fault.line << ": " << fault.what;
    const std::string built =
        std::string(VEMAR_GAME_DIR) + "/" + entry.path().stem().string() + ".dat";
    EXPECT_TRUE(fileText(built) == image) << built << " is not what its source compiles to";
  }
}

// ---------------------------------------------------------------------------
// The title picture

std::string titleSource(const std::vector<std::pair<int, int>>& points) {
  std::vector<std::string> rows(100, std::string(160, '.'));
  // Points are given as (column, row).
  for (auto [c, r] : points) rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] = '#';
  std::string out = "title\n";
  for (const std::string& row : rows) out += row + "\n";
  return out;
}

int word(const std::string& image, std::size_t at) {
  // This reads a signed 16-bit value, low byte first.
  return static_cast<std::int16_t>(static_cast<unsigned char>(image[at]) |
                                   (static_cast<unsigned char>(image[at + 1]) << 8));
}

TEST(ToolsTitle, PointsAreWrittenTopToBottomAndTheLastFillsTheRest) {
  std::string image;
  SourceFault fault;
  ASSERT_TRUE(compileTitleSource(titleSource({{159, 99}, {3, 0}, {0, 1}, {2, 1}}), "title.txt",
                                 image, fault))
      << fault.what;
  ASSERT_EQ(image.size(), 8400u);
  // Points come out row by row with their coordinates doubled, for example (3,0) becoming (6,0).
  // The image is 2100 four-byte slots, 8400 bytes, and the last point also fills every slot left
  // over.
  const std::pair<int, int> expected[] = {{6, 0}, {0, 2}, {4, 2}, {318, 198}};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(word(image, 4 * i), expected[i].first) << "point " << i;
    EXPECT_EQ(word(image, 4 * i + 2), expected[i].second) << "point " << i;
  }
  EXPECT_EQ(word(image, 8396), 318);
  EXPECT_EQ(word(image, 8398), 198);
  // Little-endian: 318 is 0x013E.
  EXPECT_EQ(static_cast<unsigned char>(image[12]), 0x3E);
  EXPECT_EQ(static_cast<unsigned char>(image[13]), 0x01);
}

TEST(ToolsTitle, FaultsAreRefusedWithTheirLine) {
  std::vector<std::pair<int, int>> tooMany;
  tooMany.reserve(2101);
  // The i-th point is column i%160 of row i/160, so 2101 points fit within rows 0 to 13.
  for (int i = 0; i < 2101; ++i) tooMany.push_back({i % 160, i / 160});
  std::vector<std::pair<int, int>> most(tooMany.begin(), tooMany.end() - 1);
  std::string wide = titleSource({{1, 1}});
  wide.insert(wide.find('\n', 6), ".");
  struct Case {
    std::string source;
    int line;
    std::string message;
  };
  const Case cases[] = {
      {titleSource({}), 1, "no points"},
      {titleSource(tooMany), 1, "2101 points, at most 2100"},
      {"picture\n", 1, "expected 'title'"},
      {wide, 2, "161 characters wide, needs 160"},
      {titleSource({{1, 1}}).substr(0, 6 + 161 * 50), 51, "50 rows, needs 100"},
      {titleSource({{1, 1}}) + std::string(160, '.') + "\n", 102, "more than 100 rows"},
      {titleSource({{1, 1}}) + "more\n", 102, "unexpected line after the picture"},
      {"title\n" + std::string(5, '.') + "o" + std::string(154, '.') + "\n", 2,
       "column 6 holds 'o'"},
  };
  for (const Case& c : cases) {
    std::vector<TitlePoint> points;
    SourceFault fault;
    EXPECT_FALSE(parseTitleSource(c.source, points, fault)) << c.message;
    EXPECT_EQ(fault.line, c.line) << c.message << " -> " << fault.what;
    EXPECT_NE(fault.what.find(c.message), std::string::npos) << fault.what;
  }
  std::vector<TitlePoint> points;
  SourceFault fault;
  // Exactly 2100 points, the limit, are accepted.
  EXPECT_TRUE(parseTitleSource(titleSource(most), points, fault)) << fault.what;
  EXPECT_EQ(points.size(), 2100u);
}

TEST(ToolsTitle, TheGamesTitleIsBuiltIntoTheGameFolder) {
  std::string image;
  SourceFault fault;
  ASSERT_TRUE(compileTitleSource(fileText(std::string(VEMAR_SOURCE_DIR) + "/data/title.txt"),
                                 "title.txt", image, fault))
      << "data/title.txt:" << fault.line << ": " << fault.what;
  // The built title.dat must equal what the source in data compiles to.
  EXPECT_EQ(fileText(std::string(VEMAR_GAME_DIR) + "/title.dat"), image);
}

}  // namespace
}  // namespace vemar
