#pragma once
// Little-endian fields of the formats' headers, read from bytes the caller has checked.
#include <cstdint>
#include <span>

inline uint16_t le16(std::span<const uint8_t> bytes, size_t at) {
  return static_cast<uint16_t>(bytes[at] | bytes[at + 1] << 8);
}
inline uint32_t le32(std::span<const uint8_t> bytes, size_t at) {
  return le16(bytes, at) | uint32_t{le16(bytes, at + 2)} << 16;
}
