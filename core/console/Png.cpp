/*
 * Writes screenshots as 16-colour palette PNGs and reads PNGs back, all through libpng's
 * simplified png_image interface. Each function zeroes a png_image and sets its version. It then
 * either writes the image in one call, or begins a read that learns the size and format and
 * finishes it into a buffer of the format it asks for. On failure the library's message goes into
 * `error`, the image is freed and false comes back.
 */
#include "core/console/Png.h"

#include <png.h>

#include <cstring>

namespace vemar {

// libpng's simplified interface: no jumps out of the library, so no state
// here can be left half-done by an error.

bool writePalettePng(const std::string& path, const std::uint8_t* pixels, int width, int height,
                     const Rgb (&colours)[16], std::string& error) {
  png_image image;
  // The simplified interface wants the struct zeroed apart from the fields set here.
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  // A colour-map format: each pixel is one byte that indexes the 16 entries of colourMap, each
  // entry red, green and blue in turn.
  image.format = PNG_FORMAT_RGB_COLORMAP;
  image.colormap_entries = 16;
  std::uint8_t colourMap[16 * 3];
  for (int i = 0; i < 16; ++i) {
    colourMap[3 * i] = colours[i].r;
    colourMap[3 * i + 1] = colours[i].g;
    colourMap[3 * i + 2] = colours[i].b;
  }
  // Row stride `width`: the indices lie one byte per pixel, with no padding between rows.
  if (!png_image_write_to_file(&image, path.c_str(), 0, pixels, width, colourMap)) {
    error = "cannot write " + path + " (" + image.message + ")";
    png_image_free(&image);
    return false;
  }
  return true;
}

namespace {

// Opens `path` and reads its header into `image`; false, with `error` set
// and nothing left to free, when it is no PNG that can be read.
bool beginReading(const std::string& path, png_image& image, std::string& error) {
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&image, path.c_str())) return true;
  error = "cannot read " + path + " (" + image.message + ")";
  png_image_free(&image);
  return false;
}

}  // namespace

bool readPng(const std::string& path, PngPicture& picture, std::string& error) {
  png_image image;
  if (!beginReading(path, image, error)) return false;
  const bool paletted = (image.format & PNG_FORMAT_FLAG_COLORMAP) != 0;
  // Computed in size_t so that width times height cannot overflow an int.
  const std::size_t count = static_cast<std::size_t>(image.width) * image.height;
  picture.width = static_cast<int>(image.width);
  picture.height = static_cast<int>(image.height);
  picture.indices.clear();
  picture.colours.clear();
  if (paletted) {
    image.format = PNG_FORMAT_RGB_COLORMAP;
    // Room for 256 entries, the most a palette can hold, so any index read stays inside the map.
    std::vector<std::uint8_t> colourMap(3 * 256);
    picture.indices.resize(count);
    if (!png_image_finish_read(&image, nullptr, picture.indices.data(), 0, colourMap.data())) {
      error = path + " is no readable PNG picture (" + image.message + ")";
      png_image_free(&image);
      return false;
    }
    // Each index is looked up in the map, so `colours` holds every pixel's colour, just as for a
    // file without a palette.
    picture.colours.reserve(count);
    for (std::uint8_t index : picture.indices)
      picture.colours.push_back(
          {colourMap[3 * index], colourMap[3 * index + 1], colourMap[3 * index + 2]});
    return true;
  }
  // Without a palette the file is read as 8-bit RGB, and `indices` stays empty.
  image.format = PNG_FORMAT_RGB;
  std::vector<std::uint8_t> rgb(3 * count);
  if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) {
    error = path + " is no readable PNG picture (" + image.message + ")";
    png_image_free(&image);
    return false;
  }
  picture.colours.reserve(count);
  for (std::size_t i = 0; i < count; ++i)
    picture.colours.push_back({rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2]});
  return true;
}

bool readPngRgba(const std::string& path, int& width, int& height, std::vector<std::uint8_t>& rgba,
                 std::string& error) {
  png_image image;
  if (!beginReading(path, image, error)) return false;
  image.format = PNG_FORMAT_RGBA;
  // With the format set to RGBA, PNG_IMAGE_SIZE counts four bytes per pixel.
  std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
    error = path + " is no readable PNG picture (" + image.message + ")";
    png_image_free(&image);
    return false;
  }
  // The outputs change only once the read has succeeded.
  width = static_cast<int>(image.width);
  height = static_cast<int>(image.height);
  rgba = std::move(pixels);
  return true;
}

}  // namespace vemar
