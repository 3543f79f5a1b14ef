#pragma once
// Shared ground for the image, Hobeta and copy tests: a temporary drive C:, files on it
// by bare name, and Spectrum files with recognisable contents.
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "support/testmachine.h"
#include "support/zximages.h"
#include "zxformats/fileheader.h"
#include "zxformats/trdos.h"

namespace zxtest {

// A LoadedFile over a buffer of its own, the size the system always gives one.
struct FileBuffer {
  std::vector<uint8_t> data = std::vector<uint8_t>(dataBufferSize);
  LoadedFile file{{}, data.data(), 0};
  FileBuffer() = default;
  FileBuffer(const FileBuffer&) = delete;
  FileBuffer& operator=(const FileBuffer&) = delete;
};

inline FileHeader makeHeader(std::string_view name, uint8_t type, uint16_t start, uint16_t length) {
  FileHeader header;
  std::memset(header.name, ' ', sizeof header.name);
  std::memcpy(header.name, name.data(), std::min(name.size(), sizeof header.name));
  header.type = type;
  header.start = start;
  header.length = length;
  return header;
}

// Sector bytes that differ from file to file and from sector to sector.
inline void fillPattern(uint8_t* data, size_t size, uint8_t seed) {
  for (size_t i = 0; i < size; ++i) data[i] = static_cast<uint8_t>(seed * 31 + i * 7 + i / 256);
}

inline bool sameHeader(const FileHeader& a, const FileHeader& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

class ZxTest : public testing_support::MachineTest {
 protected:
  // DOS path on C: of a bare name; C: is also the start-up directory.
  static std::string dos(std::string_view name) { return "C:\\" + std::string(name); }
  std::filesystem::path host(std::string_view name) const { return drive / name; }
  std::string bytes(std::string_view name) const { return testing_support::readFile(host(name)); }
  void put(std::string_view name, std::string_view content) const { testing_support::writeFile(host(name), content); }
  void putBytes(std::string_view name, const std::vector<uint8_t>& content) const {
    put(name, std::string_view(reinterpret_cast<const char*>(content.data()), content.size()));
  }
  // A shared fixture copied onto the drive under a DOS name of its own.
  void putFixture(std::string_view relative, std::string_view name) const {
    put(name, testing_support::readFile(testing_support::fixturesDir() / std::string(relative)));
  }
  // An image cut short after its files, as images are often kept: 259 sectors in use from
  // track 1, 70,400 bytes, 2,285 sectors free from track 17, sector 3.
  void putCutImage(std::string_view name) const {
    std::string image = testing_support::imageOf({{.name = "enjoy", .sectors = 255}, {.name = "enjoy2", .sectors = 4}});
    image.resize(70400);
    put(name, image);
  }
  bool exists(std::string_view name) const { return std::filesystem::exists(host(name)); }
  void clearDrive() const {
    for (auto& entry : std::filesystem::directory_iterator(drive.path())) std::filesystem::remove_all(entry.path());
  }
  // Every file of the drive by name, with its contents.
  std::map<std::string, std::string> driveContents() const {
    std::map<std::string, std::string> files;
    for (auto& entry : std::filesystem::recursive_directory_iterator(drive.path()))
      if (entry.is_regular_file())
        files[std::filesystem::relative(entry.path(), drive.path()).string()] = testing_support::readFile(entry.path());
    return files;
  }
  // Changes bytes of a file on the drive in place.
  void patch(std::string_view name, size_t offset, std::vector<uint8_t> values) const {
    std::string content = bytes(name);
    if (content.size() < offset + values.size()) content.resize(offset + values.size());
    std::memcpy(content.data() + offset, values.data(), values.size());
    put(name, content);
  }
  // A file of the given sectors with patterned data, as a LoadedFile to append.
  static void makeFile(FileBuffer& buffer, std::string_view name, uint8_t type, uint16_t sectors, uint8_t seed,
                       uint16_t length = 0) {
    buffer.file.header = makeHeader(name, type, 0x8000, length ? length : static_cast<uint16_t>(sectors * 256));
    buffer.file.sectorCount = sectors;
    fillPattern(buffer.data.data(), sectors * 256u, seed);
  }
  // The number of DOS writes an operation makes, counted by the platform's fault hook.
  template <typename Operation>
  int countWrites(Operation operation) {
    machine.dos.setFaultPlan({});
    operation();
    int writes = machine.dos.faultPlan().writesSeen;
    machine.dos.clearFaultPlan();
    return writes;
  }
};

}  // namespace zxtest
