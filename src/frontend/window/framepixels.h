#pragma once
// The Machine's display as the VGA put it on the monitor, in pixels: text mode as
// 720x400 (80x25 cells of 9x16) and mode 13h as 320x200, each pixel 0xRRGGBB.
#include <cstdint>
#include <string_view>
#include <vector>

#include "frontend/shownscreen.h"
#include "platform/video.h"

namespace frontend {

constexpr int cellWidth = 9;
constexpr int cellHeight = 16;
constexpr int textWidth = platform::screenColumns * cellWidth;   // 720
constexpr int textHeight = platform::screenRows * cellHeight;    // 400

struct FramePixels {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;  // row by row
};

// The glyph's pixel at column x (0..8) and row y of a cell: the ninth column repeats the
// eighth for the line-drawing codes C0h..DFh and is background for all others.
bool glyphPixel(uint8_t code, int x, int y);

// Text cells in the colours the frame gives (foreground attribute bits 0..3, background
// bits 4..6; bit 7 is the blink bit and does not brighten the background).
FramePixels textPixels(const TextFrame& frame);
// The mode 13h picture through the DAC.
FramePixels graphicsFramePixels(const platform::Video& video);
// Whichever the video mode shows.
FramePixels framePixels(const platform::Video& video);

// Dims the frame to half and writes one line of text (code page 437) across its middle,
// white on blue, in the VGA font.
void drawNotice(FramePixels& frame, std::string_view text);

}  // namespace frontend
