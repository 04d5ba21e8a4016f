/*
 * Reads a text drawing of one place's map into tile codes, checking every row. parseMapSource
 * expects a "place N" line first. A surface place then needs a "map" line and 100 rows of 100
 * characters. A place below ground needs "level 1", "level 2" and so on in order, each with 20
 * rows of 40 characters. Each character is looked up in the legend for that kind of place. The
 * bytes start as walls, so any dungeon levels not drawn stay walls. compileMapSource also checks
 * the place against a number in the file name, then returns the bytes as a string.
 */
#include "tools/MapSource.h"

#include <algorithm>
#include <string_view>

#include "core/console/Printable.h"

namespace vemar {

namespace {

constexpr int kSurfaceSize = 100;  // places 10 and below: 100 x 100
constexpr int kLevelWidth = 40;    // dungeons: levels of 40 x 20
constexpr int kLevelRows = 20;
// A dungeon file may draw at most this many levels; level L's rows start at row (L-1)*20 of the
// bytes.
constexpr int kMostLevels = 10;

// Characters of the world map, castles, towns and villages, by TileCode 0..29.
constexpr std::string_view kSurfaceLegend = "td,.f~vnk:@phco+=sewgmb#qrzx&_";
// One surface character per code up to kBlank, with walls drawn as '#'.
static_assert(kSurfaceLegend.size() == kBlank + 1 && kSurfaceLegend[kWall] == '#');
// Characters of the dungeons and the spirit world, by TileCode ('\0': none).
struct LegendEntry {
  char c;
  int code;
};
// Below ground the legend is a short table, searched one entry at a time in both directions.
constexpr LegendEntry kDungeonLegend[] = {
    {'f', kPlainFountain},
    {'a', kAltar},
    {'$', kChest},
    {'.', kGround},
    {'*', kHealingFountain},
    {'~', kWater},
    {'!', kFoulFountain},
    {'e', kExit},
    {'<', kLadderUp},
    {'>', kLadderDown},
    {'+', kClosedDoor},
    {'=', kLockedDoor},
    {'#', kWall},
    {'_', kBlank},
};

// What is wrong may quote the source: its bytes are shown, never sent raw.
bool fail(SourceFault& fault, int line, const std::string& what) {
  fault = {line, printable(what)};
  return false;
}

// Names a character for a message: printable ASCII in quotes, blank and tab by name, and anything
// else by its byte value, such as "the byte 200".
std::string shown(char c) {
  if (c >= 33 && c <= 126) return std::string("'") + c + "'";
  if (c == ' ') return "a blank";
  if (c == '\t') return "a tab";
  return "the byte " + std::to_string(static_cast<unsigned char>(c));
}

// One picture row: its width and every character checked, codes written to `out`.
bool readRow(std::string_view row, int width, int place, int lineNumber, std::uint8_t* out,
             SourceFault& fault) {
  // After trimRight, the row must be exactly `width` characters.
  row = trimRight(row);
  if (row.size() != static_cast<std::size_t>(width)) {
    return fail(fault, lineNumber,
                "the row is " + std::to_string(row.size()) + " characters wide, needs " +
                    std::to_string(width));
  }
  for (int x = 0; x < width; ++x) {
    const char c = row[static_cast<std::size_t>(x)];
    // The legend used depends on whether the place is below ground; the first unknown character
    // fails with its column counted from 1.
    const int code = mapLegendCode(place, c);
    if (code < 0) {
      return fail(fault, lineNumber,
                  "column " + std::to_string(x + 1) + " holds " + shown(c) +
                      ", which is not in the " + (isBelowGround(place) ? "dungeon" : "surface") +
                      " legend");
    }
    out[x] = static_cast<std::uint8_t>(code);
  }
  return true;
}

// Checked after the last expected row: a line that would pass as a row is reported as an extra row
// rather than as an unexpected line.
bool looksLikeRow(std::string_view line, int width, int place) {
  line = trimRight(line);
  if (line.size() != static_cast<std::size_t>(width)) return false;
  return std::all_of(line.begin(), line.end(),
                     [place](char c) { return mapLegendCode(place, c) >= 0; });
}

}  // namespace

int mapLegendCode(int place, char c) {
  // Capital letters stand for sign letters in every kind of place: 'C' gives kLetterA + 2.
  if (c >= 'A' && c <= 'Z') return kLetterA + (c - 'A');  // the letters of signs
  if (isBelowGround(place)) {
    for (const LegendEntry& e : kDungeonLegend) {
      if (e.c == c) return e.code;
    }
    return -1;
  }
  const std::size_t at = kSurfaceLegend.find(c);
  // A NUL byte is refused outright, whatever find returns for it.
  return at == std::string_view::npos || c == '\0' ? -1 : static_cast<int>(at);
}

// The reverse of mapLegendCode; returns 0 for a code with no character.
char mapLegendChar(int place, int code) {
  if (code >= kLetterA && code <= kLetterZ) return static_cast<char>('A' + (code - kLetterA));
  if (isBelowGround(place)) {
    for (const LegendEntry& e : kDungeonLegend) {
      if (e.code == code) return e.c;
    }
    return 0;
  }
  return code >= 0 && code < static_cast<int>(kSurfaceLegend.size())
             ? kSurfaceLegend[static_cast<std::size_t>(code)]
             : 0;
}

bool parseMapSource(const std::string& text, PlaceMap& map, SourceFault& fault) {
  const std::vector<std::string> lines = sourceLines(text);
  const int lastLine = std::max(1, static_cast<int>(lines.size()));
  std::size_t i = 0;
  auto skipComments = [&] {
    while (i < lines.size() && isBlankOrComment(lines[i])) ++i;
  };

  skipComments();
  if (i >= lines.size()) return fail(fault, lastLine, "the file holds no 'place N' line");
  std::vector<std::string> words = wordsOf(withoutComment(lines[i]));
  if (words.empty() || words[0] != "place" || words.size() != 2) {
    return fail(fault, static_cast<int>(i) + 1, "expected 'place N' first");
  }
  long number = 0;
  // The place must lie between kSiegeCastle and kSpiritWorld.
  if (!parseInteger(words[1], kSiegeCastle, kSpiritWorld, number)) {
    return fail(fault, static_cast<int>(i) + 1,
                "'" + words[1] + "' is not a place with a map (-1..16)");
  }
  PlaceMap result;
  result.place = static_cast<int>(number);
  result.placeLine = static_cast<int>(i) + 1;
  // Every byte starts as a wall, so cells of levels a dungeon file never draws stay walls.
  result.bytes.fill(kWall);
  ++i;

  if (!isBelowGround(result.place)) {
    skipComments();
    // The line must read exactly "map" once its comment is removed.
    if (i >= lines.size() || withoutComment(lines[i]) != "map") {
      return fail(fault, i >= lines.size() ? lastLine : static_cast<int>(i) + 1,
                  "expected 'map' and then the 100 rows of place " + std::to_string(result.place));
    }
    ++i;
    // Row y fills bytes y*100 through y*100+99. The rows must follow "map" with no blank or
    // comment lines among them, because readRow checks each line's width.
    for (int y = 0; y < kSurfaceSize; ++y, ++i) {
      if (i >= lines.size()) {
        return fail(fault, lastLine,
                    "the map has " + std::to_string(y) + " rows, needs 100 (the file ends)");
      }
      if (!readRow(lines[i], kSurfaceSize, result.place, static_cast<int>(i) + 1,
                   result.bytes.data() + y * kSurfaceSize, fault)) {
        return false;
      }
    }
    if (i < lines.size() && looksLikeRow(lines[i], kSurfaceSize, result.place)) {
      return fail(fault, static_cast<int>(i) + 1, "the map has more than 100 rows");
    }
    skipComments();
    if (i < lines.size()) {
      return fail(fault, static_cast<int>(i) + 1, "unexpected line after the map");
    }
    map = result;
    return true;
  }

  // Levels must come in order from 1 with none skipped; comments may stand between levels but not
  // among a level's rows.
  int levels = 0;
  while (true) {
    skipComments();
    if (i >= lines.size()) break;
    const int lineNumber = static_cast<int>(i) + 1;
    words = wordsOf(withoutComment(lines[i]));
    // A lone "map" line gets a hint, since below ground the map is drawn as levels.
    if (words.size() == 1 && words[0] == "map") {
      return fail(fault, lineNumber,
                  "place " + std::to_string(result.place) +
                      " is 40 wide: draw it as 'level 1', 'level 2', ... of 20 rows each");
    }
    if (words.empty() || words[0] != "level" || words.size() != 2) {
      return fail(fault, lineNumber, "expected 'level " + std::to_string(levels + 1) + "'");
    }
    long level = 0;
    // The wide range lets any ordinary number parse, so the 1..10 check can quote it in its
    // message.
    if (!parseInteger(words[1], -1000000, 1000000, level)) {
      return fail(fault, lineNumber, "'" + words[1] + "' is not a level number");
    }
    if (level > kMostLevels || level < 1) {
      return fail(fault, lineNumber, "level " + words[1] + " is outside 1..10");
    }
    if (level != levels + 1) {
      return fail(fault, lineNumber,
                  "level " + words[1] + " comes out of order: expected level " +
                      std::to_string(levels + 1));
    }
    ++i;
    for (int r = 0; r < kLevelRows; ++r, ++i) {
      if (i >= lines.size()) {
        return fail(fault, lastLine,
                    "level " + std::to_string(level) + " has " + std::to_string(r) +
                        " rows, needs 20 (the file ends)");
      }
      const std::vector<std::string> rowWords = wordsOf(lines[i]);
      // A "level" line where a row is due means the level is short; it is caught here, before
      // readRow would report it as a width fault.
      if (rowWords.size() == 2 && rowWords[0] == "level") {
        return fail(
            fault, static_cast<int>(i) + 1,
            "level " + std::to_string(level) + " has " + std::to_string(r) + " rows, needs 20");
      }
      // Level 3, row 5 lands at y = 2*20+5 = 45, which is bytes 1800 through 1839.
      const int y = static_cast<int>(level - 1) * kLevelRows + r;
      if (!readRow(lines[i], kLevelWidth, result.place, static_cast<int>(i) + 1,
                   result.bytes.data() + y * kLevelWidth, fault)) {
        return false;
      }
    }
    if (i < lines.size() && looksLikeRow(lines[i], kLevelWidth, result.place)) {
      return fail(fault, static_cast<int>(i) + 1,
                  "level " + std::to_string(level) + " has more than 20 rows");
    }
    levels = static_cast<int>(level);
  }
  // A file for a place below ground needs at least one level.
  if (levels == 0)
    return fail(fault, lastLine, "place " + std::to_string(result.place) + " has no level");
  map = result;
  return true;
}

bool compileMapSource(const std::string& text, const std::string& path, std::string& output,
                      SourceFault& fault) {
  PlaceMap map;
  if (!parseMapSource(text, map, fault)) return false;
  int named = 0;
  // When the file name gives a place number, it must match the place drawn; the fault points at
  // the "place" line.
  if (placeNumberFromFileName(path, ".map", named) && named != map.place) {
    fault = {map.placeLine, "the file is named for place " + std::to_string(named) +
                                " but draws place " + std::to_string(map.place)};
    return false;
  }
  // The output is every code byte of the map, in row order, as a string.
  output.assign(map.bytes.begin(), map.bytes.end());
  return true;
}

}  // namespace vemar
