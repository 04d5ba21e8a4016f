// icon: draws the game's desktop icon from its own glyphs in every size.
//
//   icon data/glyphs.txt FOLDER            the game's icon, into
//                                          FOLDER/hicolor/<N>x<N>/apps/
//   icon data/glyphs.txt FOLDER N [C]      glyph N (in EGA colour C, white
//                                          if not given) instead, to try
//                                          another look
#include <iostream>
#include <string>

#include "tools/Icon.h"
#include "tools/SourceText.h"

int main(int argc, char** argv) {
  if (argc < 3 || argc > 5) {
    std::cerr << "usage: icon glyphs.txt FOLDER [GLYPH [COLOUR]]\n";
    return 1;
  }
  vemar::IconDesign design = vemar::kGameIcon;
  long value = 0;
  if (argc >= 4) {
    if (!vemar::parseInteger(argv[3], 0, vemar::kGlyphRecords - 1, value)) {
      std::cerr << argv[3] << ": no glyph number (0.." << vemar::kGlyphRecords - 1 << ")\n";
      return 1;
    }
    design.record = static_cast<int>(value);
  }
  if (argc == 5) {
    if (!vemar::parseInteger(argv[4], 0, 15, value)) {
      std::cerr << argv[4] << ": no EGA colour (0..15)\n";
      return 1;
    }
    design.colour = static_cast<int>(value);
  }
  return vemar::makeIcons(argv[1], argv[2], design, std::cerr);
}
