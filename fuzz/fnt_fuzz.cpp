// vemar.FNT: whatever the file holds, the reader refuses it with a reason
// and leaves the table as it was, or takes exactly the 68 records; the
// glyph routine draws any record anywhere without writing off the screen.

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/console/Console.h"
#include "core/glyphs/GlyphTable.h"
#include "fuzz/FuzzSupport.h"

using namespace vemar;
using fuzz::check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes = fuzz::bytesOf(data, size);
  GlyphTable marker;
  marker.bytes.fill(0xA5);
  GlyphTable table = marker;
  std::string error;
  if (!parseGlyphFile(bytes, table, error)) {
    check(!error.empty(), "a refused glyph file gives no reason");
    check(fuzz::printableText(error), "the reason quotes raw bytes: " + error);
    check(table.bytes == marker.bytes, "a refused glyph file changed the table");
    return 0;
  }
  check(size >= 7 + static_cast<std::size_t>(kGlyphTableBytes), "a short glyph file was taken");
  check(glyphFileImage(table).substr(7) == bytes.substr(7, kGlyphTableBytes),
        "the glyphs are not the file's");

  // Every code, opaque and overlaid, from where the header's ignored words
  // say: on the screen, across its edges and beyond them.
  auto con = Console::headless();
  con->setGraphicsMode();
  auto word = [&](std::size_t at) {
    return static_cast<std::int16_t>(static_cast<std::uint8_t>(bytes[at]) |
                                     (static_cast<std::uint8_t>(bytes[at + 1]) << 8));
  };
  std::string codes;
  for (int c = 0; c < 256; ++c) codes.push_back(static_cast<char>(c));
  const int step = static_cast<std::uint8_t>(bytes[0]) % 41 - 20;
  for (const bool opaque : {true, false}) {
    int x = word(1) % 400, y = word(3) % 140;
    if (opaque)
      drawTileOpaque(*con, table, codes, x, y, step, -step / 2, bytes[0]);
    else
      drawTileOverlay(*con, table, codes, x, y, -step, step / 3, bytes[0]);
  }
  for (int i = 0; i < 9 * 7; ++i)
    drawGlyph(*con, table, static_cast<std::uint8_t>(bytes[7 + i]), 8 + 16 * (i % 9),
              4 + 8 * (i / 9), i);
  return 0;
}
