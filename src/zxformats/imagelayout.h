#pragma once
// Where the parts of an image lie in the file, and the little-endian fields in memory.
#include <bit>
#include <cstdint>
#include <cstring>

#include "zxformats/fileheader.h"
#include "zxformats/trdos.h"

// The packed records are copied to and from the file's bytes as they are.
static_assert(std::endian::native == std::endian::little);

constexpr uint32_t diskInfoOffset = diskInfoSector * sectorSize;  // 2,048
constexpr uint32_t recordSize = sizeof(CatalogEntry);
constexpr uint32_t recordsPerSector = sectorSize / recordSize;

constexpr uint32_t linearSector(uint8_t track, uint8_t sector) { return track * sectorsPerTrack + sector; }
constexpr uint32_t sectorOffset(uint32_t linear) { return linear * sectorSize; }
constexpr uint32_t recordOffset(uint8_t record) { return record * recordSize; }

inline uint16_t getWord(const uint8_t* bytes) { return static_cast<uint16_t>(bytes[0] | bytes[1] << 8); }
inline void putWord(uint8_t* bytes, uint16_t value) {
  bytes[0] = static_cast<uint8_t>(value);
  bytes[1] = static_cast<uint8_t>(value >> 8);
}

// The 16 bytes of one catalogue record.
inline CatalogEntry catalogueEntry(const uint8_t* record16) {
  CatalogEntry entry;
  std::memcpy(&entry, record16, sizeof entry);
  return entry;
}

// freeSectors of a system sector in memory: the 16-bit field read as signed.
inline int32_t freeSectorsOf(const uint8_t* diskInfo) {
  return static_cast<int16_t>(getWord(diskInfo + DiskInfo::freeSectors));
}
