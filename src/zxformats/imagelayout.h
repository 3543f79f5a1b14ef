#pragma once
// Where the parts of an image lie in the file, and the little-endian fields in memory.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <span>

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

inline uint8_t byteOf(std::span<const uint8_t> bytes, size_t at) { return at < bytes.size() ? bytes[at] : 0; }

// Copies count bytes of bytes from offset to out, zeros where bytes end first; false when
// not all of them were there.
inline bool copyOut(std::span<const uint8_t> bytes, size_t offset, void* out, size_t count) {
  size_t held = offset < bytes.size() ? std::min(count, bytes.size() - offset) : 0;
  if (held > 0) std::memcpy(out, bytes.data() + offset, held);
  std::memset(static_cast<uint8_t*>(out) + held, 0, count - held);
  return held == count;
}
