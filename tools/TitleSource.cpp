/*
 * Reads a title picture made of a "title" line followed by 100 rows of 160 '#' or '.' characters.
 * Each '#' becomes a point, with the column doubled as x and the row doubled as y. titleFileImage
 * packs the points into exactly 2100 x,y word pairs, repeating the last point to fill the space.
 * compileTitleSource simply chains the parser and the packer and does not use the path.
 */
#include "tools/TitleSource.h"

#include <algorithm>

#include "core/console/Printable.h"

namespace vemar {

namespace {

// What is wrong may quote the source: its bytes are shown, never sent raw.
bool fail(SourceFault& fault, int line, const std::string& what) {
  fault = {line, printable(what)};
  return false;
}

void putWord(std::string& out, int value) {
  // Going through int16 first keeps negative values in two's complement; the low byte is written
  // first. For example, 300 is 0x012C and is written as the bytes 0x2C, 0x01.
  const auto word = static_cast<std::uint16_t>(static_cast<std::int16_t>(value));
  out.push_back(static_cast<char>(word & 0xFF));
  out.push_back(static_cast<char>(word >> 8));
}

}  // namespace

bool parseTitleSource(const std::string& text, std::vector<TitlePoint>& points,
                      SourceFault& fault) {
  const std::vector<std::string> lines = sourceLines(text);
  const int lastLine = std::max(1, static_cast<int>(lines.size()));
  std::size_t i = 0;
  auto skipComments = [&] {
    while (i < lines.size() && isBlankOrComment(lines[i])) ++i;
  };
  skipComments();
  // The "title" line may carry a trailing comment, but a leading blank makes it fail, because
  // withoutComment trims only on the right.
  if (i >= lines.size() || withoutComment(lines[i]) != "title") {
    return fail(fault, i >= lines.size() ? lastLine : static_cast<int>(i) + 1,
                "expected 'title' and then the 100 rows of the picture");
  }
  const int titleLine = static_cast<int>(i) + 1;
  ++i;
  std::vector<TitlePoint> found;
  for (int r = 0; r < kTitleRows; ++r, ++i) {
    if (i >= lines.size()) {
      return fail(fault, lastLine,
                  "the picture has " + std::to_string(r) + " rows, needs 100 (the file ends)");
    }
    // Only trailing blanks are trimmed; a leading blank counts toward the width and is then
    // refused as a character other than '#' or '.'.
    const std::string_view row = trimRight(lines[i]);
    const int lineNumber = static_cast<int>(i) + 1;
    if (row.size() != static_cast<std::size_t>(kTitleColumns)) {
      return fail(fault, lineNumber,
                  "the row is " + std::to_string(row.size()) + " characters wide, needs 160");
    }
    for (int c = 0; c < kTitleColumns; ++c) {
      const char ch = row[static_cast<std::size_t>(c)];
      if (ch == '#') {
        // Each cell covers 2 x 2 pixels of the 320 x 200 screen; for example, column 159 of row 99
        // becomes (318, 198).
        found.push_back({2 * c, 2 * r});
      } else if (ch != '.') {
        return fail(fault, lineNumber,
                    "column " + std::to_string(c + 1) + " holds '" + std::string(1, ch) +
                        "'; the picture has only '#' (a point) and '.' (none)");
      }
    }
  }
  // A 101st line that looks like a picture row gets its own message; any other following line is
  // handled by the check below.
  if (i < lines.size()) {
    const std::string_view next = trimRight(lines[i]);
    if (next.size() == static_cast<std::size_t>(kTitleColumns) &&
        next.find_first_not_of("#.") == std::string_view::npos) {
      return fail(fault, static_cast<int>(i) + 1, "the picture has more than 100 rows");
    }
  }
  skipComments();
  if (i < lines.size())
    return fail(fault, static_cast<int>(i) + 1, "unexpected line after the picture");
  // Both count faults cite the title line, because they concern the picture as a whole.
  if (found.empty()) return fail(fault, titleLine, "the picture has no points");
  if (found.size() > static_cast<std::size_t>(kTitlePoints)) {
    return fail(fault, titleLine,
                "the picture has " + std::to_string(found.size()) +
                    " points, at most 2100 fit in title.dat");
  }
  points = std::move(found);
  return true;
}

std::string titleFileImage(const std::vector<TitlePoint>& points) {
  std::string out;
  out.reserve(kTitlePoints * 4);
  // With any points there are exactly 2100 pairs, or 8400 bytes; an empty vector gives an empty
  // string. With 3 points the indexes run 0, 1, 2, 2, 2, and so on.
  for (int i = 0; i < kTitlePoints && !points.empty(); ++i) {
    const TitlePoint& p = points[std::min(static_cast<std::size_t>(i), points.size() - 1)];
    putWord(out, p.x);
    putWord(out, p.y);
  }
  return out;
}

bool compileTitleSource(const std::string& text, const std::string&, std::string& output,
                        SourceFault& fault) {
  std::vector<TitlePoint> points;
  if (!parseTitleSource(text, points, fault)) return false;
  output = titleFileImage(points);
  return true;
}

}  // namespace vemar
