#pragma once
// The VGA text font: 256 glyphs of 8x16 pixels in code page 437 order, one byte a row,
// the leftmost pixel in the top bit. Generated at build time from the console fonts.
#include <array>
#include <cstdint>

namespace frontend {

extern const std::array<std::array<uint8_t, 16>, 256> vgaFont;

}  // namespace frontend
