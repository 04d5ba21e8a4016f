#pragma once
// The glyph source (data/glyphs.txt): 68 blocks "glyph N name" of 16 rows of
// 16 characters, '#' a set pixel and '.' a clear one.

#include <string>

#include "core/glyphs/GlyphTable.h"
#include "tools/SourceText.h"

namespace vemar {

// Reads the whole source into `table`. On a fault returns false with the
// first fault found; `table` is then left as it was.
bool parseGlyphSource(const std::string& text, GlyphTable& table, SourceFault& fault);

// fntc's work: the source's text into the image of vemar.FNT.
bool compileGlyphSource(const std::string& text, const std::string& path, std::string& output,
                        SourceFault& fault);

}  // namespace vemar
