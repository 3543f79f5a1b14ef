#pragma once
// The hashes the collection's index keeps: a fast 128-bit hash to tell equal bytes, and
// the CRC32, MD5 and SHA-1 catalogues name whole files by.
#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace tool {

using ContentHash = std::array<uint8_t, 16>;
ContentHash contentHash(std::span<const uint8_t> bytes);

struct CatalogueHashes {
  uint32_t crc32 = 0;
  std::array<uint8_t, 16> md5{};
  std::array<uint8_t, 20> sha1{};
};
CatalogueHashes catalogueHashes(std::span<const uint8_t> bytes);

// Lower-case hexadecimal.
std::string hexOf(std::span<const uint8_t> bytes);

}  // namespace tool
