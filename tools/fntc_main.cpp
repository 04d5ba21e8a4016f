// fntc: compiles the glyph source (data/glyphs.txt) into vemar.FNT.
#include "tools/GlyphSource.h"

int main(int argc, char** argv) {
  return vemar::runCompiler(argc, argv, "fntc glyphs.txt vemar.FNT", vemar::compileGlyphSource);
}
