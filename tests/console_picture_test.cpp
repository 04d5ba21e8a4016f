// The window's picture: the colour indices scaled on the processor, sharp
// where whole pixels fall, and redrawn only where they changed.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "core/console/PictureScaler.h"

namespace vemar {
namespace {

// A picture of colour indices with its palette, as the console holds one.
struct Picture {
  Picture(int w, int h) : width(w), height(h), pixels(static_cast<std::size_t>(w) * h, 0) {
    for (int i = 0; i < 16; ++i) palette[i] = i;
  }
  ScreenView view() const { return {pixels.data(), width, height, palette}; }
  std::uint8_t& at(int x, int y) { return pixels[static_cast<std::size_t>(y) * width + x]; }
  int width, height;
  std::vector<std::uint8_t> pixels;
  int palette[16];
};

// A window of packed pixels (red at 16, green at 8, blue at 0).
struct Window {
  Window(int w, int h) : width(w), height(h), pixels(static_cast<std::size_t>(w) * h, 0) {}
  std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
  int width, height;
  std::vector<std::uint32_t> pixels;
};

std::uint32_t packed(int colour) {
  const Rgb c = kEgaColours[colour];
  return 0xFF000000u | (std::uint32_t{c.r} << 16) | (std::uint32_t{c.g} << 8) | c.b;
}

TEST(PictureScaler, WholeFactorsCopyEveryPixelAsASharpBlock) {
  Picture p(320, 200);
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x) p.at(x, y) = static_cast<std::uint8_t>((x * 7 + y * 3) % 16);
  Window w(700, 420);
  PictureScaler s;
  s.place({10, 5, 640, 400}, w.width, w.height, PixelFormat{});
  const Rect changed = s.render(p.view(), w.pixels.data(), w.width, false);
  EXPECT_EQ(changed.x, 10);
  EXPECT_EQ(changed.y, 5);
  EXPECT_EQ(changed.w, 640);
  EXPECT_EQ(changed.h, 400);
  for (int y = 0; y < 400; ++y)
    for (int x = 0; x < 640; ++x)
      ASSERT_EQ(w.at(10 + x, 5 + y), packed(p.at(x / 2, y / 2))) << x << "," << y;
  EXPECT_EQ(w.at(9, 5), 0u) << "nothing outside the place";
  for (const auto& step : PictureScaler::steps(320, 960)) EXPECT_EQ(step.next, 0);
}

TEST(PictureScaler, TheFourThreeShapeBlendsOnlyWhereARowIsStraddled) {
  // 200 rows into 480: each picture row covers 2.4 window rows.
  const auto rows = PictureScaler::steps(200, 480);
  int blended = 0;
  for (std::size_t d = 0; d < rows.size(); ++d) {
    EXPECT_EQ(rows[d].from, static_cast<int>(d * 200 / 480)) << d;
    if (rows[d].next) ++blended;
    EXPECT_LT(rows[d].next, 256);
  }
  EXPECT_EQ(blended, 160) << "two rows in five straddle a border";
  // One white row on black: its window rows are white, and the straddled
  // rows at its edges lie between white and black.
  Picture p(320, 200);
  for (int x = 0; x < 320; ++x) p.at(x, 100) = 15;
  Window w(640, 480);
  PictureScaler s;
  s.place({0, 0, 640, 480}, w.width, w.height, PixelFormat{});
  s.render(p.view(), w.pixels.data(), w.width, false);
  int white = 0, between = 0;
  for (int y = 0; y < 480; ++y) {
    const std::uint32_t c = w.at(300, y);
    if (c == packed(15)) ++white;
    if (c != packed(15) && c != packed(0)) ++between;
  }
  EXPECT_GE(white, 1);
  EXPECT_LE(white + between, 4);
  EXPECT_GE(white * 2 + between, 4) << "the row keeps its weight of 2.4 window rows";
}

TEST(PictureScaler, OnlyWhatChangedIsDrawnAgain) {
  Picture p(320, 200);
  Window w(960, 600);
  PictureScaler s;
  s.place({0, 0, 960, 600}, w.width, w.height, PixelFormat{});
  s.render(p.view(), w.pixels.data(), w.width, false);
  EXPECT_EQ(s.render(p.view(), w.pixels.data(), w.width, false).w, 0) << "nothing changed";

  p.at(100, 50) = 4;
  std::fill(w.pixels.begin(), w.pixels.end(), 0x12345678u);  // to see what is written
  const Rect one = s.render(p.view(), w.pixels.data(), w.width, false);
  EXPECT_EQ(one.x, 300);
  EXPECT_EQ(one.y, 150);
  EXPECT_EQ(one.w, 3);
  EXPECT_EQ(one.h, 3);
  int written = 0;
  for (const auto px : w.pixels) written += px != 0x12345678u;
  EXPECT_EQ(written, 9) << "only the changed pixel's block is drawn";
  EXPECT_EQ(w.at(301, 151), packed(4));

  p.palette[4] = 2;  // a palette change shows everywhere
  const Rect all = s.render(p.view(), w.pixels.data(), w.width, false);
  EXPECT_EQ(all.w, 960);
  EXPECT_EQ(all.h, 600);
  EXPECT_EQ(w.at(301, 151), packed(2));

  // A new size of picture (the 80-column text screen) is drawn whole.
  Picture text(640, 200);
  EXPECT_EQ(s.render(text.view(), w.pixels.data(), w.width, false).w, 960);
}

TEST(PictureScaler, AWindowSmallerThanThePictureIsNeverWrittenOutside) {
  Picture p(320, 200);
  for (auto& px : p.pixels) px = 9;
  // The picture 640 x 480 centred in a window of 300 x 200 pixels.
  Window w(300, 200);
  PictureScaler s;
  s.place({-170, -140, 640, 480}, w.width, w.height, PixelFormat{});
  const Rect changed = s.render(p.view(), w.pixels.data(), w.width, false);
  EXPECT_EQ(changed.x, 0);
  EXPECT_EQ(changed.y, 0);
  EXPECT_EQ(changed.w, 300);
  EXPECT_EQ(changed.h, 200);
  for (const auto px : w.pixels) ASSERT_EQ(px, packed(9));
}

TEST(PictureScaler, TheWindowsOwnByteOrderIsKept) {
  Picture p(320, 200);
  p.at(0, 0) = 12;  // light red: 0xFF5555
  Window w(320, 200);
  PictureScaler s;
  PixelFormat abgr;
  abgr.redShift = 0;
  abgr.greenShift = 8;
  abgr.blueShift = 16;
  s.place({0, 0, 320, 200}, w.width, w.height, abgr);
  s.render(p.view(), w.pixels.data(), w.width, false);
  EXPECT_EQ(w.at(0, 0), 0xFF5555FFu);
}

}  // namespace
}  // namespace vemar
