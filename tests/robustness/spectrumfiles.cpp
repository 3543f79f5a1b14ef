/*
 * Builds the byte strings that tests feed to the format readers: a patterned screen, BASIC lines
 * and files, and repeatable noise. A length argument of 0 or more is written as given even if it
 * contradicts the data, which is how damaged files are made. put8 and put16 overwrite in place, so
 * the string must already reach that far.
 */
#include "robustness/spectrumfiles.h"

#include <random>

#include "support/panelfixture.h"

namespace robustness {

namespace {
constexpr size_t sectorBytes = 256;
}

void put8(std::string& bytes, size_t at, uint8_t value) { bytes[at] = static_cast<char>(value); }

void put16(std::string& bytes, size_t at, uint16_t value) {
  bytes[at] = static_cast<char>(value & 0xFF);
  bytes[at + 1] = static_cast<char>(value >> 8);
}

std::string screenBytes() {
  std::string screen(6912, '\0');
  for (size_t i = 0; i < 6144; ++i) screen[i] = static_cast<char>(i % 3 == 0 ? 0xAA : 0x0F);
  for (size_t i = 6144; i < screen.size(); ++i) screen[i] = static_cast<char>(0x38 + i % 7);
  return screen;
}

std::string basicLine(uint16_t number, std::string_view body, int length) {
  std::string line(4, '\0');
  line[0] = static_cast<char>(number >> 8);
  line[1] = static_cast<char>(number & 0xFF);
  put16(line, 2, static_cast<uint16_t>(length >= 0 ? length : static_cast<int>(body.size())));
  return line + std::string(body);
}

ZxFile basicFile(std::string_view name, const std::string& program, int length) {
  ZxFile file;
  file.name = std::string(name);
  file.type = 'B';
  file.start = static_cast<uint16_t>(program.size());
  file.length = static_cast<uint16_t>(length >= 0 ? length : static_cast<int>(program.size()));
  // Rounds up to whole sectors: 300 bytes take 2 and are padded to 512. The count is one byte, so
  // a program must fit in 255 sectors.
  file.sectors = static_cast<uint8_t>((program.size() + sectorBytes - 1) / sectorBytes);
  file.data = program;
  file.data.resize(file.sectors * sectorBytes, '\0');
  return file;
}

std::string randomBytes(size_t count, uint32_t seed) {
  // The standard fixes this generator's sequence, so a seed gives the same bytes everywhere.
  std::mt19937 generator(seed);
  std::string bytes(count, '\0');
  for (char& c : bytes) c = static_cast<char>(generator() & 0xFF);
  return bytes;
}

}  // namespace robustness
