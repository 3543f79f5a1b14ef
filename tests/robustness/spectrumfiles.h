#pragma once
// Spectrum files built byte by byte, good ones and the damaged forms that bad input takes.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "support/zximages.h"

namespace robustness {

// The builder every suite shares.
using testing_support::basicFile;
using testing_support::basicLine;
using testing_support::hobetaOf;
using testing_support::imageOf;
using testing_support::screenBytes;
using testing_support::ZxFile;

// Offsets into an image.
constexpr size_t systemSector = 8 * 256;
constexpr size_t fileCountAt = systemSector + 228;
constexpr size_t freeSectorsAt = systemSector + 229;
constexpr size_t labelAt = systemSector + 245;
constexpr size_t recordAt(int record) { return static_cast<size_t>(record) * 16; }

void put8(std::string& bytes, size_t at, uint8_t value);
void put16(std::string& bytes, size_t at, uint16_t value);
// Bytes of a fixed pseudo-random sequence.
std::string randomBytes(size_t count, uint32_t seed);

}  // namespace robustness
