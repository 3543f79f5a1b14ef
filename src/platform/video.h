#pragma once
// The VGA as the system sees it: text memory, graphics memory, the DAC behind its
// three ports, the CRT display start, and the BIOS mode set.
#include <array>
#include <cstdint>

namespace platform {

constexpr int textMemorySize = 32768;      // eight 80x25 pages of (character, attribute)
constexpr int graphicsMemorySize = 64000;  // mode 13h, 320x200, one byte a pixel
constexpr int screenColumns = 80;
constexpr int screenRows = 25;
constexpr int graphicsWidth = 320;
constexpr int graphicsHeight = 200;

constexpr uint16_t dacReadIndexPort = 0x3C7;
constexpr uint16_t dacWriteIndexPort = 0x3C8;
constexpr uint16_t dacDataPort = 0x3C9;
constexpr uint16_t crtIndexPort = 0x3D4;
constexpr uint16_t crtDataPort = 0x3D5;

struct Rgb {
  uint8_t r, g, b;  // 0..63 each
};

class Video {
 public:
  Video();

  // BIOS set video mode: 3 (80x25 colour text) or 13h (320x200x256).
  void setMode(uint8_t mode);
  uint8_t mode() const { return mode_; }

  void outPort(uint16_t port, uint8_t value);
  uint8_t inPort(uint16_t port);

  std::array<uint8_t, textMemorySize> text{};
  std::array<uint8_t, graphicsMemorySize> graphics{};

  // Cell offset of the cell shown at the top-left corner (CRT registers 0Ch/0Dh).
  uint16_t displayStart() const { return displayStart_; }
  Rgb dacEntry(int index) const;
  // The DAC entry a text colour 0..15 shows through (the attribute controller mapping).
  static int textColourDacIndex(int colour);

 private:
  uint8_t mode_ = 3;
  std::array<uint8_t, 768> dac_{};
  int dacWriteIndex_ = 0;  // in components: entry * 3 + component
  int dacReadIndex_ = 0;
  uint8_t crtIndex_ = 0;
  uint16_t displayStart_ = 0;
  void loadTextPalette();
  void loadGraphicsPalette();
};

}  // namespace platform
