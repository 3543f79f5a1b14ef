/*
 * Keeps the state of a VGA that setMode resets and port writes then change, with dacEntry and
 * displayStart reporting the result. The DAC is one flat array of 768 components. Its read and
 * write positions move independently, so a caller sets an index once and then streams bytes
 * through the data port.
 */
#include "platform/video.h"

namespace platform {

namespace {

// The 64 colours of the text-mode DAC: bits 0-2 blue, green, red at two thirds,
// bits 3-5 the same at one third.
Rgb egaColour(int index) {
  // Index 20 has bits 2 and 4 set, so red is 0x2A, green 0x15 and blue 0.
  auto level = [index](int primary, int secondary) {
    return static_cast<uint8_t>(((index >> primary) & 1) * 0x2A + ((index >> secondary) & 1) * 0x15);
  };
  return Rgb{level(2, 5), level(1, 4), level(0, 3)};
}

// Entries 0..15 of the mode 13h palette: the sixteen text colours.
constexpr Rgb cgaColours[16] = {
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0x2A}, {0x00, 0x2A, 0x00}, {0x00, 0x2A, 0x2A},
    {0x2A, 0x00, 0x00}, {0x2A, 0x00, 0x2A}, {0x2A, 0x15, 0x00}, {0x2A, 0x2A, 0x2A},
    {0x15, 0x15, 0x15}, {0x15, 0x15, 0x3F}, {0x15, 0x3F, 0x15}, {0x15, 0x3F, 0x3F},
    {0x3F, 0x15, 0x15}, {0x3F, 0x15, 0x3F}, {0x3F, 0x3F, 0x15}, {0x3F, 0x3F, 0x3F}};

constexpr uint8_t greyRamp[16] = {0, 5, 8, 11, 14, 17, 20, 24, 28, 32, 36, 40, 45, 50, 56, 63};

// Nine groups of 24 hues (three intensities, three saturations each), as five levels
// from the least to the most of a component.
constexpr uint8_t hueLevels[9][5] = {
    {0, 16, 31, 47, 63}, {31, 39, 47, 55, 63}, {45, 49, 54, 58, 63},
    {0, 7, 14, 21, 28},  {14, 17, 21, 24, 28}, {20, 22, 24, 26, 28},
    {0, 4, 8, 12, 16},   {8, 10, 12, 14, 16},  {11, 12, 13, 15, 16}};
// Each number picks a column of a hueLevels row and is not itself an intensity. Hue 1 is {1, 0,
// 4}, which in group 1 gives red 39, green 31 and blue 63.
constexpr uint8_t hueWheel[24][3] = {
    {0, 0, 4}, {1, 0, 4}, {2, 0, 4}, {3, 0, 4}, {4, 0, 4}, {4, 0, 3}, {4, 0, 2}, {4, 0, 1},
    {4, 0, 0}, {4, 1, 0}, {4, 2, 0}, {4, 3, 0}, {4, 4, 0}, {3, 4, 0}, {2, 4, 0}, {1, 4, 0},
    {0, 4, 0}, {0, 4, 1}, {0, 4, 2}, {0, 4, 3}, {0, 4, 4}, {0, 3, 4}, {0, 2, 4}, {0, 1, 4}};

}  // namespace

Video::Video() { setMode(3); }

// Colour 6 goes to entry 20, the brown that cgaColours holds at 6. Colours 8 to 15 go to entries
// 56 to 63, where bits 3 to 5 are all set and lift each component by 0x15.
int Video::textColourDacIndex(int colour) {
  static constexpr int mapping[16] = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};
  return mapping[colour & 15];
}

void Video::loadTextPalette() {
  for (int i = 0; i < 256; ++i) {
    // The mask repeats the 64 colours four times over the 256 entries.
    Rgb c = egaColour(i & 63);
    dac_[i * 3] = c.r;
    dac_[i * 3 + 1] = c.g;
    dac_[i * 3 + 2] = c.b;
  }
}

void Video::loadGraphicsPalette() {
  auto put = [this](int i, Rgb c) {
    dac_[i * 3] = c.r;
    dac_[i * 3 + 1] = c.g;
    dac_[i * 3 + 2] = c.b;
  };
  for (int i = 0; i < 16; ++i) put(i, cgaColours[i]);
  for (int i = 0; i < 16; ++i) put(16 + i, Rgb{greyRamp[i], greyRamp[i], greyRamp[i]});
  for (int group = 0; group < 9; ++group)
    for (int hue = 0; hue < 24; ++hue)
      put(32 + group * 24 + hue, Rgb{hueLevels[group][hueWheel[hue][0]], hueLevels[group][hueWheel[hue][1]],
                                     hueLevels[group][hueWheel[hue][2]]});
  // The hue groups end at 32 + 9 * 24 = 248, which leaves eight entries to blacken.
  for (int i = 248; i < 256; ++i) put(i, Rgb{0, 0, 0});
}

void Video::setMode(uint8_t mode) {
  mode_ = mode;
  displayStart_ = 0;
  dacWriteIndex_ = 0;
  dacReadIndex_ = 0;
  if (mode == 0x13) {
    graphics.fill(0);
    loadGraphicsPalette();
  } else {
    // Any mode but 13h becomes 3. Each branch clears only its own mode's memory, and crtIndex_
    // survives both.
    mode_ = 3;
    for (int i = 0; i < textMemorySize; i += 2) {
      text[i] = ' ';
      text[i + 1] = 0x07;
    }
    loadTextPalette();
  }
}

void Video::outPort(uint16_t port, uint8_t value) {
  switch (port) {
    case dacWriteIndexPort:
      // At most 255 * 3 = 765, so the position stays inside the array.
      dacWriteIndex_ = value * 3;
      break;
    case dacReadIndexPort:
      dacReadIndex_ = value * 3;
      break;
    case dacDataPort:
      dac_[dacWriteIndex_] = value & 63;
      dacWriteIndex_ = (dacWriteIndex_ + 1) % 768;
      break;
    case crtIndexPort:
      crtIndex_ = value;
      break;
    case crtDataPort:
      // Each register replaces one half and keeps the other: offset 2000 (0x07D0) takes two
      // writes, 07 and D0.
      if (crtIndex_ == 0x0C) displayStart_ = static_cast<uint16_t>((displayStart_ & 0x00FF) | (value << 8));
      if (crtIndex_ == 0x0D) displayStart_ = static_cast<uint16_t>((displayStart_ & 0xFF00) | value);
      break;
    default:
      break;
  }
}

uint8_t Video::inPort(uint16_t port) {
  switch (port) {
    case dacDataPort: {
      uint8_t value = dac_[dacReadIndex_];
      dacReadIndex_ = (dacReadIndex_ + 1) % 768;
      return value;
    }
    case crtIndexPort:
      return crtIndex_;
    case crtDataPort:
      if (crtIndex_ == 0x0C) return static_cast<uint8_t>(displayStart_ >> 8);
      if (crtIndex_ == 0x0D) return static_cast<uint8_t>(displayStart_ & 0xFF);
      return 0;
    default:
      return 0xFF;
  }
}

Rgb Video::dacEntry(int index) const {
  index &= 255;
  return Rgb{dac_[index * 3], dac_[index * 3 + 1], dac_[index * 3 + 2]};
}

}  // namespace platform
