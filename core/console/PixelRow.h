#pragma once
// Eight pixels of a glyph row at once. A row byte holds eight pixels, bit 7
// leftmost; its mask has a byte of 0xFF for every set pixel, in the order
// the pixels lie on the screen, so that a row is painted with one write
// instead of eight.

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

namespace vemar {

namespace pixelrow {

constexpr std::array<std::uint64_t, 256> masks() {
  std::array<std::uint64_t, 256> table{};
  for (unsigned bits = 0; bits < 256; ++bits) {
    std::uint64_t mask = 0;
    for (unsigned px = 0; px < 8; ++px) {
      if (!(bits & (0x80u >> px))) continue;
      const unsigned byte = std::endian::native == std::endian::little ? px : 7 - px;
      mask |= std::uint64_t{0xFF} << (8 * byte);
    }
    table[bits] = mask;
  }
  return table;
}

inline constexpr std::array<std::uint64_t, 256> kMasks = masks();

}  // namespace pixelrow

// Eight pixels of colour `ink`.
inline std::uint64_t inkRow(std::uint8_t ink) { return ink * std::uint64_t{0x0101010101010101}; }

// The set pixels of `bits` in the colour of `inks` (an inkRow), the clear
// ones black.
inline void paintRowOpaque(std::uint8_t* out, std::uint8_t bits, std::uint64_t inks) {
  const std::uint64_t row = pixelrow::kMasks[bits] & inks;
  std::memcpy(out, &row, 8);
}

// Only the set pixels of `bits`, in the colour of `inks` (an inkRow).
inline void paintRowOverlay(std::uint8_t* out, std::uint8_t bits, std::uint64_t inks) {
  const std::uint64_t mask = pixelrow::kMasks[bits];
  std::uint64_t row;
  std::memcpy(&row, out, 8);
  row = (row & ~mask) | (mask & inks);
  std::memcpy(out, &row, 8);
}

}  // namespace vemar
