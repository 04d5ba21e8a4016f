// fntc: compiles the glyph source (data/glyphs.txt) into vemar.FNT.
#include "core/glyphs/GlyphTable.h"
#include "tools/GlyphSource.h"

int main(int argc, char** argv) {
  using namespace vemar;
  return runCompiler(argc, argv, "fntc glyphs.txt vemar.FNT",
                     [](const std::string& text, const std::string&, std::string& out, SourceFault& fault) {
                       GlyphTable table;
                       if (!parseGlyphSource(text, table, fault)) return false;
                       out = glyphFileImage(table);
                       return true;
                     });
}
