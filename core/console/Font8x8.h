#pragma once
// The console's own 8 x 8 font for code page 437: every printable character
// and the box-drawing and symbol characters the game prints.

#include <array>
#include <cstdint>

namespace vemar {

// Eight rows, top first; bit 7 is the leftmost pixel. Codes without a
// drawing are blank.
const std::array<std::uint8_t, 8>& fontGlyph(unsigned char code);

}  // namespace vemar
