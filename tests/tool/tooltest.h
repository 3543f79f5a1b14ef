#pragma once
// Small Spectrum files the tool tests make: a TR-DOS image of chosen records, byte strings.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "support/zximages.h"

namespace tooltest {

using Bytes = std::vector<uint8_t>;

struct Record {
  std::string name8;  // exactly 8 bytes
  uint8_t type;
  uint16_t start, length;
  uint8_t sectors;
  bool deleted = false;
};

// A whole 80-track, two-sided image holding the records one after another from track 1,
// each sector filled with its record's number, and a system sector that agrees.
inline Bytes trdOf(const std::vector<Record>& records) {
  Bytes image(655360, 0);
  uint32_t next = 16;
  uint8_t deleted = 0;
  for (size_t i = 0; i < records.size(); ++i) {
    const Record& r = records[i];
    uint8_t* slot = image.data() + i * 16;
    std::memcpy(slot, r.name8.data(), 8);
    if (r.deleted) {
      slot[0] = 1;
      ++deleted;
    }
    slot[8] = r.type;
    slot[9] = static_cast<uint8_t>(r.start);
    slot[10] = static_cast<uint8_t>(r.start >> 8);
    slot[11] = static_cast<uint8_t>(r.length);
    slot[12] = static_cast<uint8_t>(r.length >> 8);
    slot[13] = r.sectors;
    slot[14] = static_cast<uint8_t>(next % 16);
    slot[15] = static_cast<uint8_t>(next / 16);
    std::memset(image.data() + next * 256, static_cast<int>(i + 1), r.sectors * 256u);
    next += r.sectors;
  }
  uint8_t* info = image.data() + 2048;
  info[225] = static_cast<uint8_t>(next % 16);
  info[226] = static_cast<uint8_t>(next / 16);
  info[227] = 0x16;
  info[228] = static_cast<uint8_t>(records.size());
  info[229] = static_cast<uint8_t>((2560 - next) & 0xFF);
  info[230] = static_cast<uint8_t>((2560 - next) >> 8);
  info[231] = 16;
  info[244] = deleted;
  std::memcpy(info + 245, "TESTDISK", 8);
  return image;
}

using testing_support::threeFileDisk;

// Disks whose system sector or catalogue lies, as real ones do: the first free sector set
// inside a file; 2,544 sectors counted free with 177 in use; and a disk cut short after its
// files, whose second record's length is more than its 47 sectors hold.
inline std::string freeSectorInsideAFile() {
  std::string disk = testing_support::imageOf({{.name = "boot", .type = 'B', .start = 10, .length = 200}, {.name = "code", .sectors = 8}});
  disk[2048 + 225] = 2;  // track 1, sector 2
  return disk;
}
inline std::string freeCountTooHigh() {
  std::string disk = testing_support::imageOf({{.name = "atarin", .sectors = 177}});
  disk[2048 + 229] = static_cast<char>(2544 & 0xFF);
  disk[2048 + 230] = static_cast<char>(2544 >> 8);
  return disk;
}
inline std::string cutWithAnOverlongRecord() {
  std::string disk = testing_support::imageOf(
      {{.name = "enjoy", .type = 'B', .length = 300, .sectors = 2}, {.name = "main", .length = 23109, .sectors = 47}});
  disk.resize((16 + 2 + 47) * 256);
  return disk;
}

// A version 1 snapshot (PC not 0) whose packed memory stops before its end mark.
inline std::string truncatedSnapshot() {
  std::string z80(30, '\0');
  z80[7] = '\x80';
  z80[12] = 0x20;
  return z80 + std::string(100, '\0');
}

inline std::string text(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

}  // namespace tooltest
