#include "robustness/spectrumfiles.h"

#include <random>

#include "support/panelfixture.h"

namespace robustness {

namespace {

constexpr size_t sectorBytes = 256;

std::string sectorsOf(const ZxFile& file) {
  if (!file.data.empty()) return file.data;
  std::string data(file.sectors * sectorBytes, '\0');
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(file.seed * 31 + i * 7 + i / sectorBytes);
  return data;
}

// The 13 bytes of a file's description.
std::string headerOf(const ZxFile& file) {
  return testing_support::fileHeader(file.name, file.type, file.start, file.length);
}

}  // namespace

void put8(std::string& bytes, size_t at, uint8_t value) { bytes[at] = static_cast<char>(value); }

void put16(std::string& bytes, size_t at, uint16_t value) {
  bytes[at] = static_cast<char>(value & 0xFF);
  bytes[at + 1] = static_cast<char>(value >> 8);
}

std::string imageOf(const std::vector<ZxFile>& files, std::string_view label) {
  std::string image(655360, '\0');
  int next = 16;  // track 1, sector 0
  for (size_t i = 0; i < files.size(); ++i) {
    const ZxFile& file = files[i];
    std::string record = headerOf(file);
    record.push_back(static_cast<char>(file.sectors));
    record.push_back(static_cast<char>(next % 16));
    record.push_back(static_cast<char>(next / 16));
    image.replace(recordAt(static_cast<int>(i)), 16, record);
    std::string data = sectorsOf(file);
    image.replace(static_cast<size_t>(next) * sectorBytes, data.size(), data);
    next += file.sectors;
  }
  put8(image, systemSector + 225, static_cast<uint8_t>(next % 16));
  put8(image, systemSector + 226, static_cast<uint8_t>(next / 16));
  put8(image, systemSector + 227, 22);
  put8(image, fileCountAt, static_cast<uint8_t>(files.size()));
  put16(image, freeSectorsAt, static_cast<uint16_t>(2560 - next));
  put8(image, systemSector + 231, 16);
  std::string paddedLabel(label.substr(0, 8));
  paddedLabel.resize(8, ' ');
  image.replace(labelAt, 8, paddedLabel);
  return image;
}

std::string hobetaOf(const ZxFile& file, bool rightChecksum) {
  std::string bytes = headerOf(file);
  bytes.push_back('\0');
  bytes.push_back(static_cast<char>(file.sectors));
  uint16_t checksum = static_cast<uint16_t>(testing_support::hobetaCheckValue(bytes) + (rightChecksum ? 0 : 1));
  bytes.resize(17);
  put16(bytes, 15, checksum);
  return bytes + sectorsOf(file);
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
  file.sectors = static_cast<uint8_t>((program.size() + sectorBytes - 1) / sectorBytes);
  file.data = program;
  file.data.resize(file.sectors * sectorBytes, '\0');
  return file;
}

std::string randomBytes(size_t count, uint32_t seed) {
  std::mt19937 generator(seed);
  std::string bytes(count, '\0');
  for (char& c : bytes) c = static_cast<char>(generator() & 0xFF);
  return bytes;
}

}  // namespace robustness
