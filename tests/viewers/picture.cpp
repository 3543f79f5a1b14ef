/*
 * Works out which palette entry a pixel of the 320x200 screen should have and checks RGB pictures
 * against it. sampledDifferences takes the bytes readPng returned, asks expectedPixel for the
 * entry and looks its colour up in spectrumPalette. An unreadable PNG arrives empty and so fails
 * the size check.
 */
#include "picture.h"

#include <png.h>

#include <random>

#include "viewers/screenviewer.h"

namespace viewer_test {

// From the Spectrum's own address layout: y's bits 7-6 pick the third, bits 2-0 the pixel
// line, bits 5-3 the character row.
uint8_t expectedPixel(const std::vector<uint8_t>& data, bool ownColours, int offset, int x, int y) {
  if (x < 32 || x >= 288 || y < 4 || y >= 196) return cyanFrame;
  int px = x - 32, py = y - 4;
  int address = ((py & 0xC0) << 5) | ((py & 0x07) << 8) | ((py & 0x38) << 2) | (px >> 3);
  // Bytes past the end count as zero, so short data needs no padding.
  auto byteAt = [&](int i) { return i < static_cast<int>(data.size()) ? data[i] : uint8_t{0}; };
  uint8_t bits = byteAt(offset + address);
  uint8_t attr = ownColours ? byteAt(offset + 6144 + (py / 8) * 32 + px / 8) : uint8_t{0xF0};
  int bright = attr & 0x40 ? 8 : 0;
  bool ink = bits & (0x80 >> (px & 7));
  return static_cast<uint8_t>(ink ? (attr & 7) + bright : ((attr >> 3) & 7) + bright);
}

std::vector<uint8_t> readPng(const std::filesystem::path& file, int& width, int& height) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  std::vector<uint8_t> pixels;
  // On this return width and height keep the caller's values.
  if (!png_image_begin_read_from_file(&image, file.c_str())) return pixels;
  image.format = PNG_FORMAT_RGB;
  pixels.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) pixels.clear();
  width = static_cast<int>(image.width);
  height = static_cast<int>(image.height);
  return pixels;
}

std::string sampledDifferences(const std::vector<uint8_t>& rgb, const std::vector<uint8_t>& data, bool ownColours,
                               int offset) {
  if (rgb.size() != 320u * 200u * 3u) return "not a 320x200 picture";
  // Scales 0..63 to 0..255 with rounding: 42 gives 10741 / 63 = 170.
  auto to8Bit = [](uint8_t dac) { return static_cast<uint8_t>((dac * 255 + 31) / 63); };
  std::mt19937 random(7);
  for (int sample = 0; sample < 400; ++sample) {
    // One sample in eight, 50 of the 400, falls in columns 0 to 31, the left part of the frame.
    bool frame = sample % 8 == 0;
    int x = frame ? static_cast<int>(random() % 32) : 32 + static_cast<int>(random() % 256);
    int y = frame ? static_cast<int>(random() % 200) : 4 + static_cast<int>(random() % 192);
    const uint8_t* colour = spectrumPalette[expectedPixel(data, ownColours, offset, x, y)];
    const uint8_t* shown = &rgb[(y * 320 + x) * 3];
    for (int c = 0; c < 3; ++c)
      if (shown[c] != to8Bit(colour[c]))
        return "pixel (" + std::to_string(x) + "," + std::to_string(y) + ") component " + std::to_string(c) + " is " +
               std::to_string(shown[c]) + ", not " + std::to_string(to8Bit(colour[c]));
  }
  return "";
}

}  // namespace viewer_test
