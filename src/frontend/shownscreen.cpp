/*
 * Copies the shown text cells or the graphics picture out of video memory, with colours read from
 * the DAC at the time of the call.
 */
#include "frontend/shownscreen.h"

namespace frontend {

TextFrame captureTextFrame(const platform::Video& video) {
  TextFrame frame;
  int start = video.displayStart();
  for (int i = 0; i < shownCells; ++i) {
    // The display start counts cells of two bytes: start 80 and i 1 give character offset 162,
    // attribute 163.
    int offset = (start + i) * 2;
    if (offset + 1 < platform::textMemorySize) {
      frame.characters[i] = video.text[offset];
      frame.attributes[i] = video.text[offset + 1];
    } else {
      frame.characters[i] = ' ';
      frame.attributes[i] = 0x07;
    }
  }
  for (int c = 0; c < 16; ++c) frame.colours[c] = video.dacEntry(platform::Video::textColourDacIndex(c));
  return frame;
}

std::vector<uint8_t> graphicsPixels(const platform::Video& video, int bytesPerPixel) {
  std::array<std::array<uint8_t, 3>, 256> palette;
  // All 256 entries are converted up front, so each pixel costs only a lookup.
  for (int i = 0; i < 256; ++i) {
    platform::Rgb c = video.dacEntry(i);
    palette[i] = {dacTo8Bit(c.r), dacTo8Bit(c.g), dacTo8Bit(c.b)};
  }
  std::vector<uint8_t> pixels(static_cast<size_t>(platform::graphicsMemorySize) * bytesPerPixel);
  uint8_t* out = pixels.data();
  for (uint8_t index : video.graphics) {
    out[0] = palette[index][0];
    out[1] = palette[index][1];
    out[2] = palette[index][2];
    // At 3 bytes a pixel, out[3] is already the next pixel's red, or past the end on the last.
    if (bytesPerPixel == 4) out[3] = 0xFF;
    out += bytesPerPixel;
  }
  return pixels;
}

}  // namespace frontend
