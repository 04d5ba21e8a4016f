// The desktop icon: the glyph enlarged by whole factors, every glyph pixel a
// block of one colour, the tile's corners clear; the files written are the
// pictures drawn, in every size of the theme.

#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/console/Backend.h"
#include "tools/Icon.h"

namespace vemar {
namespace {

namespace fs = std::filesystem;

// Glyph 10 drawn so that every row differs: row r has bit (15 - r) set and
// the top-left pixel (a corner) set, so the picture shows the block size,
// its place and a set corner pixel at once.
GlyphTable patternGlyphs() {
  GlyphTable t;
  for (int r = 0; r < 16; ++r) {
    std::uint16_t bits = static_cast<std::uint16_t>(1u << r);
    if (r == 0) bits |= 0x8000u;
    const std::size_t at = static_cast<std::size_t>(10 * kGlyphRecordBytes + 2 * r);
    t.bytes[at] = static_cast<std::uint8_t>(bits & 0xFF);
    t.bytes[at + 1] = static_cast<std::uint8_t>(bits >> 8);
  }
  return t;
}

struct Pixel {
  int r, g, b, a;
  bool operator==(const Pixel&) const = default;
};

Pixel at(const RgbaPicture& p, int x, int y) {
  const std::uint8_t* q = &p.rgba[(static_cast<std::size_t>(y) * p.width + x) * 4];
  return {q[0], q[1], q[2], q[3]};
}

Pixel opaque(int egaColour) {
  const Rgb c = kEgaColours[egaColour];
  return {c.r, c.g, c.b, 255};
}

TEST(ToolsIcon, EverySizeIsTheGlyphInWholeBlocks) {
  const GlyphTable glyphs = patternGlyphs();
  const IconDesign design{10, 14, 1};  // yellow on blue, to tell ink from paper
  for (int size : kIconSizes) {
    SCOPED_TRACE(size);
    RgbaPicture p;
    std::string error;
    ASSERT_TRUE(drawIcon(glyphs, design, size, p, error)) << error;
    ASSERT_EQ(p.width, size);
    ASSERT_EQ(p.height, size);
    const int scale = size / 16;
    int wrong = 0;
    for (int y = 0; y < size; ++y) {
      for (int x = 0; x < size; ++x) {
        const int gx = x / scale, gy = y / scale;
        const bool set = gx == 15 - gy || (gx == 0 && gy == 0);
        const bool corner = (gx == 0 || gx == 15) && (gy == 0 || gy == 15);
        Pixel want = set ? opaque(14) : opaque(1);
        if (!set && corner) want = {0, 0, 0, 0};
        if (!(at(p, x, y) == want)) ++wrong;
      }
    }
    EXPECT_EQ(wrong, 0);
  }
}

TEST(ToolsIcon, ImpossibleIconsAreRefused) {
  const GlyphTable glyphs = patternGlyphs();
  struct Bad {
    IconDesign design;
    int size;
    const char* error;
  };
  const Bad bad[] = {
      {{10, 15, 0}, 0, "an icon of 0 pixels is no whole multiple of the 16-pixel glyph"},
      {{10, 15, 0}, 24, "an icon of 24 pixels is no whole multiple of the 16-pixel glyph"},
      {{10, 15, 0}, -16, "an icon of -16 pixels is no whole multiple of the 16-pixel glyph"},
      {{68, 15, 0}, 16, "there is no glyph 68"},
      {{-1, 15, 0}, 16, "there is no glyph -1"},
      {{10, 16, 0}, 16, "the EGA has colours 0 to 15 only"},
      {{10, 15, -1}, 16, "the EGA has colours 0 to 15 only"},
  };
  for (const Bad& b : bad) {
    RgbaPicture p;
    std::string error;
    EXPECT_FALSE(drawIcon(glyphs, b.design, b.size, p, error));
    EXPECT_EQ(error, b.error);
  }
}

// A PNG read back as RGBA.
bool readRgba(const fs::path& path, RgbaPicture& picture) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  image.format = PNG_FORMAT_RGBA;
  picture.width = static_cast<int>(image.width);
  picture.height = static_cast<int>(image.height);
  picture.rgba.assign(PNG_IMAGE_SIZE(image), 0);
  return png_image_finish_read(&image, nullptr, picture.rgba.data(), 0, nullptr) != 0;
}

class IconFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // One folder per test and process: ctest runs the tests side by side.
    dir_ = fs::temp_directory_path() /
           ("vemar_icon_test_" +
            std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
            std::to_string(getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

TEST_F(IconFiles, TheGameIconIsWrittenInEveryThemeSize) {
  const std::string source = std::string(VEMAR_SOURCE_DIR) + "/data/glyphs.txt";
  std::ostringstream errors;
  ASSERT_EQ(makeIcons(source, dir_.string(), kGameIcon, errors), 0) << errors.str();
  EXPECT_EQ(errors.str(), "");
  for (int size : kIconSizes) {
    SCOPED_TRACE(size);
    const std::string n = std::to_string(size);
    const fs::path file = dir_ / "hicolor" / (n + "x" + n) / "apps" / "io.github.vemar.Vemar.png";
    RgbaPicture read;
    ASSERT_TRUE(readRgba(file, read));
    // The same picture the game's glyphs give, pixel for pixel.
    GlyphTable glyphs;
    std::string error;
    ASSERT_TRUE(loadGlyphFile(std::string(VEMAR_GAME_DIR) + "/vemar.FNT", glyphs, error)) << error;
    RgbaPicture drawn;
    ASSERT_TRUE(drawIcon(glyphs, kGameIcon, size, drawn, error)) << error;
    EXPECT_EQ(read.width, size);
    EXPECT_EQ(read.height, size);
    EXPECT_TRUE(read.rgba == drawn.rgba);
  }
}

TEST_F(IconFiles, ADamagedGlyphSourceNamesItsLineAndWritesNothing) {
  const fs::path source = dir_ / "glyphs.txt";
  std::ofstream(source) << "glyph 0 trees\n....\n";
  std::ostringstream errors;
  EXPECT_EQ(makeIcons(source.string(), (dir_ / "out").string(), kGameIcon, errors), 1);
  EXPECT_EQ(errors.str().rfind(source.string() + ":2: ", 0), 0u) << errors.str();
  EXPECT_FALSE(fs::exists(dir_ / "out"));
}

TEST_F(IconFiles, AMissingGlyphSourceIsNamed) {
  std::ostringstream errors;
  EXPECT_EQ(makeIcons((dir_ / "none.txt").string(), dir_.string(), kGameIcon, errors), 1);
  EXPECT_NE(errors.str().find("none.txt"), std::string::npos) << errors.str();
}

}  // namespace
}  // namespace vemar
