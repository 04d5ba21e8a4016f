// A glyph row painted eight pixels at a time must be the row painted pixel
// by pixel: every row byte, on every colour, over a background that shows
// what an overlay leaves alone.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "core/console/PixelRow.h"

namespace vemar {
namespace {

TEST(PixelRows, EightAtATimeIsPixelByPixel) {
  for (int bits = 0; bits < 256; ++bits) {
    for (int ink = 0; ink < 16; ++ink) {
      std::array<std::uint8_t, 10> opaque{}, overlay{};
      std::array<std::uint8_t, 10> wantOpaque{}, wantOverlay{};
      for (std::size_t i = 0; i < 10; ++i)
        overlay[i] = wantOverlay[i] = opaque[i] = wantOpaque[i] = static_cast<std::uint8_t>(i + 3);
      const std::uint64_t inks = inkRow(static_cast<std::uint8_t>(ink));
      paintRowOpaque(&opaque[1], static_cast<std::uint8_t>(bits), inks);
      paintRowOverlay(&overlay[1], static_cast<std::uint8_t>(bits), inks);
      for (int px = 0; px < 8; ++px) {
        const bool set = bits & (0x80 >> px);
        wantOpaque[1 + px] = set ? static_cast<std::uint8_t>(ink) : 0;
        if (set) wantOverlay[1 + px] = static_cast<std::uint8_t>(ink);
      }
      ASSERT_EQ(opaque, wantOpaque) << "bits " << bits << " ink " << ink;
      ASSERT_EQ(overlay, wantOverlay) << "bits " << bits << " ink " << ink;
    }
  }
}

}  // namespace
}  // namespace vemar
