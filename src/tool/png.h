#pragma once
// A PNG file of a picture of palette entries, each pixel drawn as a scale-by-scale square.
#include <cstdint>
#include <vector>

#include "viewers/screenviewer.h"

namespace tool {

// palette holds the VGA DAC's 6-bit components, which become 8-bit ones.
bool paletteImagePng(const std::vector<uint8_t>& pixels, int width, int height, int scale, const Palette16& palette,
                     std::vector<uint8_t>& png);

}  // namespace tool
