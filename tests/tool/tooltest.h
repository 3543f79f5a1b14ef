#pragma once
// Small Spectrum files the tool tests make: a TR-DOS image of chosen records, byte strings.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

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

inline std::string text(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

}  // namespace tooltest
