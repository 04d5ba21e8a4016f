/*
 * Makes application icons from one glyph. drawIcon scales the glyph by a whole factor into an RGBA
 * picture in two EGA colours, and writeRgbaPng encodes it with libpng's simplified API. makeIcons
 * parses the glyph source and writes one PNG for each entry of kIconSizes under
 * folder/hicolor/NxN/apps. It stops at the first fault, writing the message to `errors` and
 * returning 1; icons already written for earlier sizes stay.
 */
#include "tools/Icon.h"

#include <png.h>

#include <cstring>
#include <filesystem>
#include <ostream>

#include "core/console/Backend.h"
#include "tools/GlyphSource.h"
#include "tools/SourceText.h"

namespace vemar {

namespace {

constexpr int kGlyphSize = 16;

// The four corner pixels of the tile are cut away (unless the glyph itself
// is drawn there), which rounds the tile without blurring it.
bool isCutCorner(int gx, int gy) {
  // The test is on glyph cells, not icon pixels, so at scale 3 each cut corner is a 3x3 block.
  const bool edgeX = gx == 0 || gx == kGlyphSize - 1;
  const bool edgeY = gy == 0 || gy == kGlyphSize - 1;
  return edgeX && edgeY;
}

}  // namespace

bool drawIcon(const GlyphTable& glyphs, const IconDesign& design, int size, RgbaPicture& picture,
              std::string& error) {
  // Sizes 16, 32 and 48 give scales 1, 2 and 3; 40 and 0 are refused.
  if (size <= 0 || size % kGlyphSize != 0) {
    error = "an icon of " + std::to_string(size) + " pixels is no whole multiple of the " +
            std::to_string(kGlyphSize) + "-pixel glyph";
    return false;
  }
  if (design.record < 0 || design.record >= kGlyphRecords) {
    error = "there is no glyph " + std::to_string(design.record);
    return false;
  }
  if (design.colour < 0 || design.colour > 15 || design.background < 0 || design.background > 15) {
    error = "the EGA has colours 0 to 15 only";
    return false;
  }
  const int scale = size / kGlyphSize;
  // kEgaColours is indexed only after both colour numbers are checked to be 0 to 15.
  const Rgb ink = kEgaColours[design.colour];
  const Rgb paper = kEgaColours[design.background];
  picture.width = size;
  picture.height = size;
  // Zero-filled, so any pixel skipped below stays fully transparent.
  picture.rgba.assign(static_cast<std::size_t>(size) * size * 4, 0);
  for (int y = 0; y < size; ++y) {
    // Each glyph row and column covers `scale` icon rows and columns: at scale 2, icon row 5 shows
    // glyph row 2.
    const int gy = y / scale;
    const std::uint16_t bits = glyphs.row(design.record, gy);
    for (int x = 0; x < size; ++x) {
      const int gx = x / scale;
      const bool set = (bits & (0x8000u >> gx)) != 0;
      if (!set && isCutCorner(gx, gy)) continue;  // stays clear
      const Rgb c = set ? ink : paper;
      std::uint8_t* p = &picture.rgba[(static_cast<std::size_t>(y) * size + x) * 4];
      p[0] = c.r;
      p[1] = c.g;
      p[2] = c.b;
      p[3] = 255;
    }
  }
  return true;
}

bool writeRgbaPng(const std::string& path, const RgbaPicture& picture, std::string& error) {
  png_image image;
  // The simplified API needs the struct zeroed, with its version set, before use.
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(picture.width);
  image.height = static_cast<png_uint_32>(picture.height);
  image.format = PNG_FORMAT_RGBA;
  // Made in memory first, so that a failed write never leaves half a file.
  png_alloc_size_t bytes = 0;
  // Row stride 0 lets libpng take the stride from the width; this first pass only measures the
  // encoded size.
  if (!png_image_write_get_memory_size(image, bytes, 0, picture.rgba.data(), 0, nullptr)) {
    error = "cannot make " + path + " (" + image.message + ")";
    png_image_free(&image);
    return false;
  }
  std::string data(bytes, '\0');
  if (!png_image_write_to_memory(&image, data.data(), &bytes, 0, picture.rgba.data(), 0, nullptr)) {
    error = "cannot make " + path + " (" + image.message + ")";
    png_image_free(&image);
    return false;
  }
  // The second call stores the size actually written in `bytes`, which trims the buffer.
  data.resize(bytes);
  return writeFileWhole(path, data, error);
}

int makeIcons(const std::string& glyphSource, const std::string& folder, const IconDesign& design,
              std::ostream& errors) {
  std::string text, error;
  if (!readWholeFile(glyphSource, text, error)) {
    errors << error << "\n";
    return 1;
  }
  GlyphTable glyphs;
  SourceFault fault;
  if (!parseGlyphSource(text, glyphs, fault)) {
    errors << faultMessage(glyphSource, fault) << "\n";
    return 1;
  }
  for (int size : kIconSizes) {
    RgbaPicture picture;
    if (!drawIcon(glyphs, design, size, picture, error)) {
      errors << error << "\n";
      return 1;
    }
    const std::string n = std::to_string(size);
    const std::filesystem::path dir =
        std::filesystem::path(folder) / "hicolor" / (n + "x" + n) / "apps";
    std::error_code ec;
    // Passing an error_code reports a failure to create the folders as a fault instead of an
    // exception; folders that already exist are not a fault.
    std::filesystem::create_directories(dir, ec);
    if (ec) {
      errors << dir.string() << ": cannot be made (" << ec.message() << ")\n";
      return 1;
    }
    if (!writeRgbaPng((dir / (std::string(kDesktopId) + ".png")).string(), picture, error)) {
      errors << error << "\n";
      return 1;
    }
  }
  return 0;
}

}  // namespace vemar
