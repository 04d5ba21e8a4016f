// The page draws no PNG pictures: its canvas is the picture, read back by
// the browser tests; VEMAR_SCREENSHOT is a native program's setting.
#include "core/console/Png.h"

namespace vemar {

bool writePalettePng(const std::string& path, const std::uint8_t*, int, int, const Rgb (&)[16],
                     std::string& error) {
  error = path + ": the page writes no PNG pictures";
  return false;
}

bool readPng(const std::string& path, PngPicture&, std::string& error) {
  error = path + ": the page reads no PNG pictures";
  return false;
}

}  // namespace vemar
