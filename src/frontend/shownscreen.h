#pragma once
// What the Machine's display shows, taken out of video memory: the 80x25 text cells
// from the CRT display start with the sixteen text colours as the DAC holds them, and
// the mode 13h picture as 8-bit RGB.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/video.h"

namespace frontend {

constexpr int shownCells = platform::screenColumns * platform::screenRows;

struct TextFrame {
  // Character and attribute of each shown cell, row by row.
  std::array<uint8_t, shownCells> characters{};
  std::array<uint8_t, shownCells> attributes{};
  // The colour each text colour 0..15 shows as (6-bit DAC values).
  std::array<platform::Rgb, 16> colours{};
};

// Cells past the end of text memory show as blanks in attribute 07h.
TextFrame captureTextFrame(const platform::Video& video);

// A 6-bit DAC value as an 8-bit one, rounded.
inline uint8_t dacTo8Bit(uint8_t value) { return static_cast<uint8_t>((value * 255 + 31) / 63); }
// 0xRRGGBB of a 6-bit DAC entry.
inline uint32_t rgb24(platform::Rgb colour) {
  return uint32_t{dacTo8Bit(colour.r)} << 16 | uint32_t{dacTo8Bit(colour.g)} << 8 | dacTo8Bit(colour.b);
}

// The 320x200 picture through the DAC: 3 bytes (R, G, B) a pixel, or 4 with an opaque alpha.
std::vector<uint8_t> graphicsPixels(const platform::Video& video, int bytesPerPixel);

}  // namespace frontend
