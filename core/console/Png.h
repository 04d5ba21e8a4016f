#pragma once
// Screenshots: the screen as a palette PNG (the pixels keep their colour
// indices, the palette holds their colours).

#include <cstdint>
#include <string>
#include <vector>

#include "core/console/Backend.h"

namespace vemar {

// Writes `width` x `height` indices (0..15) with the 16 colours given.
// False with `error` set when the file cannot be written.
bool writePalettePng(const std::string& path, const std::uint8_t* pixels, int width, int height,
                     const Rgb (&colours)[16], std::string& error);

// A PNG read back: indices when the file has a palette, and the colour of
// every pixel either way.
struct PngPicture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> indices;  // empty when the file has no palette
  std::vector<Rgb> colours;           // width x height, row by row
};
bool readPng(const std::string& path, PngPicture& picture, std::string& error);
// A PNG as red, green, blue and alpha bytes, row by row (for the window's icon).
bool readPngRgba(const std::string& path, int& width, int& height, std::vector<std::uint8_t>& rgba,
                 std::string& error);

}  // namespace vemar
