#include "core/console/Png.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <memory>

namespace vemar {

namespace {

struct FileCloser {
  void operator()(std::FILE* f) const {
    if (f) std::fclose(f);
  }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

void pngError(png_structp png, png_const_charp message) {
  auto* error = static_cast<std::string*>(png_get_error_ptr(png));
  if (error) *error = message;
  longjmp(png_jmpbuf(png), 1);
}

void pngWarning(png_structp, png_const_charp) {}

}  // namespace

bool writePalettePng(const std::string& path, const std::uint8_t* pixels, int width, int height,
                     const Rgb (&colours)[16], std::string& error) {
  File file(std::fopen(path.c_str(), "wb"));
  if (!file) {
    error = "cannot write " + path;
    return false;
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &error, pngError, pngWarning);
  if (!png) {
    error = "out of memory";
    return false;
  }
  png_infop info = png_create_info_struct(png);
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    if (error.empty()) error = "cannot write " + path;
    return false;
  }
  png_init_io(png, file.get());
  png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_color palette[16];
  for (int i = 0; i < 16; ++i) palette[i] = {colours[i].r, colours[i].g, colours[i].b};
  png_set_PLTE(png, info, palette, 16);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y)
    png_write_row(png, const_cast<png_bytep>(pixels + static_cast<std::size_t>(y) * width));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  if (std::fflush(file.get()) != 0) {
    error = "cannot write " + path;
    return false;
  }
  return true;
}

bool readPng(const std::string& path, PngPicture& picture, std::string& error) {
  File file(std::fopen(path.c_str(), "rb"));
  if (!file) {
    error = "cannot read " + path;
    return false;
  }
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &error, pngError, pngWarning);
  if (!png) {
    error = "out of memory";
    return false;
  }
  png_infop info = png_create_info_struct(png);
  // Declared before the jump point, so an error inside libpng still frees it.
  std::vector<png_byte> row;
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    if (error.empty()) error = path + " is no PNG picture";
    return false;
  }
  png_init_io(png, file.get());
  png_read_info(png, info);
  const int width = static_cast<int>(png_get_image_width(png, info));
  const int height = static_cast<int>(png_get_image_height(png, info));
  const int colourType = png_get_color_type(png, info);
  const int depth = png_get_bit_depth(png, info);
  png_colorp palette = nullptr;
  int paletteSize = 0;
  const bool paletted = colourType == PNG_COLOR_TYPE_PALETTE &&
                        png_get_PLTE(png, info, &palette, &paletteSize) != 0;
  if (depth < 8) png_set_packing(png);
  if (depth == 16) png_set_strip_16(png);
  if (!paletted) {
    if (colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_GRAY_ALPHA)
      png_set_gray_to_rgb(png);
    if (colourType & PNG_COLOR_MASK_ALPHA) png_set_strip_alpha(png);
  }
  png_read_update_info(png, info);
  const std::size_t rowBytes = png_get_rowbytes(png, info);
  row.resize(rowBytes);
  picture.width = width;
  picture.height = height;
  picture.indices.clear();
  picture.colours.clear();
  picture.colours.reserve(static_cast<std::size_t>(width) * height);
  for (int y = 0; y < height; ++y) {
    png_read_row(png, row.data(), nullptr);
    for (int x = 0; x < width; ++x) {
      if (paletted) {
        const int index = row[x];
        picture.indices.push_back(static_cast<std::uint8_t>(index));
        const png_color c = index < paletteSize ? palette[index] : png_color{0, 0, 0};
        picture.colours.push_back({c.red, c.green, c.blue});
      } else {
        picture.colours.push_back({row[3 * x], row[3 * x + 1], row[3 * x + 2]});
      }
    }
  }
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

}  // namespace vemar
