/*
 * Writes values into a file image in place without growing it, so offsets must lie inside the
 * string.
 */
#include "robustness/spectrumfiles.h"

#include <random>

namespace robustness {

void put8(std::string& bytes, size_t at, uint8_t value) { bytes[at] = static_cast<char>(value); }

// Low byte first: 0x1234 becomes 34 12.
void put16(std::string& bytes, size_t at, uint16_t value) {
  bytes[at] = static_cast<char>(value & 0xFF);
  bytes[at + 1] = static_cast<char>(value >> 8);
}

std::string randomBytes(size_t count, uint32_t seed) {
  std::mt19937 generator(seed);
  std::string bytes(count, '\0');
  for (char& c : bytes) c = static_cast<char>(generator() & 0xFF);
  return bytes;
}

}  // namespace robustness
