/*
 * Turns the video state into pixels by table lookup. framePixels picks the path by mode: text
 * cells go through glyphPixel and sixteen pens, mode 13h bytes through a 256-entry palette.
 * drawNotice works in place on a finished frame of either size and draws its letters with
 * glyphPixel too.
 */
#include "frontend/window/framepixels.h"

#include "frontend/window/vgafont.h"

namespace frontend {

bool glyphPixel(uint8_t code, int x, int y) {
  if (x == 8) {
    if (code < 0xC0 || code > 0xDF) return false;
    // A font row has eight bits: 0x80 >> 8 would be 0, so column 8 borrows column 7.
    x = 7;
  }
  return (vgaFont[code][y] & (0x80 >> x)) != 0;
}

FramePixels textPixels(const TextFrame& frame) {
  FramePixels out{textWidth, textHeight, std::vector<uint32_t>(static_cast<size_t>(textWidth) * textHeight)};
  uint32_t pens[16];
  for (int c = 0; c < 16; ++c) pens[c] = rgb24(frame.colours[c]);
  for (int cell = 0; cell < shownCells; ++cell) {
    uint8_t code = frame.characters[cell];
    uint8_t attribute = frame.attributes[cell];
    uint32_t ink = pens[attribute & 15], paper = pens[(attribute >> 4) & 7];
    // Cell 85 is column 5 of row 1: left 45, top 16.
    int left = cell % platform::screenColumns * cellWidth, top = cell / platform::screenColumns * cellHeight;
    for (int y = 0; y < cellHeight; ++y) {
      uint32_t* row = &out.pixels[static_cast<size_t>(top + y) * textWidth + left];
      for (int x = 0; x < cellWidth; ++x) row[x] = glyphPixel(code, x, y) ? ink : paper;
    }
  }
  return out;
}

FramePixels graphicsFramePixels(const platform::Video& video) {
  FramePixels out{platform::graphicsWidth, platform::graphicsHeight, {}};
  uint32_t palette[256];
  for (int i = 0; i < 256; ++i) palette[i] = rgb24(video.dacEntry(i));
  out.pixels.reserve(platform::graphicsMemorySize);
  for (uint8_t index : video.graphics) out.pixels.push_back(palette[index]);
  return out;
}

FramePixels framePixels(const platform::Video& video) {
  return video.mode() == 0x13 ? graphicsFramePixels(video) : textPixels(captureTextFrame(video));
}

void drawNotice(FramePixels& frame, std::string_view text) {
  // The mask drops bits shifted in from the channel above: 0x010000 >> 1 is 0x008000, which
  // becomes 0.
  for (uint32_t& p : frame.pixels) p = (p >> 1) & 0x7F7F7F;
  constexpr uint32_t ink = 0xFFFFFF, paper = 0x0000AA;
  int width = static_cast<int>(text.size() + 2) * cellWidth;
  // At 320 pixels 33 characters fit (315); a longer text leaves the frame just dimmed.
  if (width > frame.width) return;
  int left = (frame.width - width) / 2, top = (frame.height - 3 * cellHeight) / 2;
  for (int y = 0; y < 3 * cellHeight; ++y)
    for (int x = 0; x < width; ++x) {
      size_t column = static_cast<size_t>(x / cellWidth);
      // The column tests run first, keeping text[column - 1] in range and a blank cell at each
      // end.
      bool on = y / cellHeight == 1 && column >= 1 && column <= text.size() &&
                glyphPixel(static_cast<uint8_t>(text[column - 1]), x % cellWidth, y % cellHeight);
      frame.pixels[static_cast<size_t>(top + y) * frame.width + left + x] = on ? ink : paper;
    }
}

}  // namespace frontend
