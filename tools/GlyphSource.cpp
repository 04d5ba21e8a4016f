/*
 * Turns the glyph source text into a GlyphTable. parseGlyphSource walks the lines once, taking
 * each "glyph N" header and the 16 rows under it, and stops at the first fault, which fail records
 * with its line number. Pixels go into a local table that is copied out only when every record has
 * been drawn exactly once. compileGlyphSource passes a parsed table to glyphFileImage for the
 * output bytes.
 */
#include "tools/GlyphSource.h"

#include <algorithm>
#include <array>

#include "core/console/Printable.h"

namespace vemar {

namespace {

constexpr int kGlyphSize = 16;

// Trailing blanks are ignored, but a row must be nonempty and hold only '#' and '.'. A glyph
// header is therefore never a picture row.
bool isPictureRow(std::string_view line) {
  line = trimRight(line);
  if (line.empty()) return false;
  for (char c : line) {
    if (c != '#' && c != '.') return false;
  }
  return true;
}

// What is wrong may quote the source: its bytes are shown, never sent raw.
bool fail(SourceFault& fault, int line, const std::string& what) {
  fault = {line, printable(what)};
  return false;
}

}  // namespace

bool parseGlyphSource(const std::string& text, GlyphTable& table, SourceFault& fault) {
  const std::vector<std::string> lines = sourceLines(text);
  GlyphTable drawn;
  // Holds 1-based line numbers, so 0 can mean unseen and the duplicate message can name the first
  // header's line.
  std::array<int, kGlyphRecords> seenOn{};  // the line of each glyph's header, 0 when not yet seen

  const int lastLine = std::max(1, static_cast<int>(lines.size()));
  std::size_t i = 0;
  while (i < lines.size()) {
    const int lineNumber = static_cast<int>(i) + 1;
    const std::string& line = lines[i];
    if (isBlankOrComment(line)) {
      ++i;
      continue;
    }
    const std::vector<std::string> words = wordsOf(withoutComment(line));
    if (words.empty() || words[0] != "glyph") {
      // A stray picture row usually means a glyph has too many or too few rows, so it gets its own
      // message.
      if (isPictureRow(line)) {
        return fail(fault, lineNumber,
                    "a picture row outside a glyph (a glyph has exactly 16 rows)");
      }
      return fail(fault, lineNumber,
                  "expected 'glyph N name', found '" + std::string(trimRight(line)) + "'");
    }
    if (words.size() < 2) return fail(fault, lineNumber, "'glyph' needs its number 0..67");
    long number = 0;
    // A number outside 0..kGlyphRecords - 1 is parsed again in a wide range only to tell "outside"
    // from "not a number": "70" gives the first message, "x7" the second.
    if (!parseInteger(words[1], 0, kGlyphRecords - 1, number)) {
      long any = 0;
      if (parseInteger(words[1], -1000000, 1000000, any)) {
        return fail(fault, lineNumber, "glyph number " + words[1] + " is outside 0..67");
      }
      return fail(fault, lineNumber, "'" + words[1] + "' is not a glyph number (0..67)");
    }
    const int record = static_cast<int>(number);
    if (seenOn[static_cast<std::size_t>(record)] != 0) {
      return fail(fault, lineNumber,
                  "glyph " + std::to_string(record) + " is drawn twice (first on line " +
                      std::to_string(seenOn[static_cast<std::size_t>(record)]) + ")");
    }
    seenOn[static_cast<std::size_t>(record)] = lineNumber;
    ++i;

    // Rows are read straight after the header. Blank and comment lines are not skipped here, so a
    // blank line inside a glyph fails as a row 0 characters wide.
    for (int r = 0; r < kGlyphSize; ++r, ++i) {
      if (i >= lines.size()) {
        return fail(fault, lastLine,
                    "glyph " + std::to_string(record) + " has " + std::to_string(r) +
                        " rows, needs 16 (the file ends)");
      }
      const std::string_view row = trimRight(lines[i]);
      const int rowLine = static_cast<int>(i) + 1;
      // A header among the rows means the glyph before it is short, which is reported instead of a
      // width fault on the header line.
      if (!isPictureRow(row) && wordsOf(row).size() > 0 && wordsOf(row)[0] == "glyph") {
        return fail(
            fault, rowLine,
            "glyph " + std::to_string(record) + " has " + std::to_string(r) + " rows, needs 16");
      }
      if (row.size() != static_cast<std::size_t>(kGlyphSize)) {
        return fail(fault, rowLine,
                    "row " + std::to_string(r + 1) + " of glyph " + std::to_string(record) +
                        " is " + std::to_string(row.size()) + " characters wide, needs 16");
      }
      std::uint16_t bits = 0;
      for (int px = 0; px < kGlyphSize; ++px) {
        const char c = row[static_cast<std::size_t>(px)];
        if (c == '#') {
          // Column px sets bit 15 - px, so the leftmost pixel is the top bit: "#..............#"
          // gives 0x8001.
          bits = static_cast<std::uint16_t>(bits | (0x8000u >> px));
        } else if (c != '.') {
          return fail(fault, rowLine,
                      "column " + std::to_string(px + 1) + " holds '" + std::string(1, c) +
                          "'; a glyph row has only '#' (set) and '.' (clear)");
        }
      }
      // Each row takes two bytes at record * kGlyphRecordBytes + 2r, low byte first, so 0x8001 is
      // stored as 0x01 then 0x80.
      const std::size_t at = static_cast<std::size_t>(record * kGlyphRecordBytes + 2 * r);
      drawn.bytes[at] = static_cast<std::uint8_t>(bits & 0xFF);
      drawn.bytes[at + 1] = static_cast<std::uint8_t>(bits >> 8);
    }
    // A seventeenth picture row would otherwise read as a stray line.
    if (i < lines.size() && isPictureRow(lines[i])) {
      return fail(fault, static_cast<int>(i) + 1,
                  "glyph " + std::to_string(record) + " has more than 16 rows");
    }
  }

  // Only the lowest missing record is named, and the fault is placed at the source's last line.
  for (int record = 0; record < kGlyphRecords; ++record) {
    if (seenOn[static_cast<std::size_t>(record)] == 0) {
      return fail(fault, lastLine,
                  "glyph " + std::to_string(record) + " is missing (all of 0..67 are needed)");
    }
  }
  table = drawn;
  return true;
}

bool compileGlyphSource(const std::string& text, const std::string&, std::string& output,
                        SourceFault& fault) {
  GlyphTable table;
  if (!parseGlyphSource(text, table, fault)) return false;
  output = glyphFileImage(table);
  return true;
}

}  // namespace vemar
