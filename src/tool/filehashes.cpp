#include "tool/filehashes.h"

#include <openssl/evp.h>
#include <xxhash.h>
#include <zlib.h>

namespace tool {

namespace {

template <size_t N>
void digest(const EVP_MD* kind, std::span<const uint8_t> bytes, std::array<uint8_t, N>& out) {
  unsigned int size = N;
  EVP_Digest(bytes.data(), bytes.size(), out.data(), &size, kind, nullptr);
}

}  // namespace

ContentHash contentHash(std::span<const uint8_t> bytes) {
  XXH128_canonical_t canonical;
  XXH128_canonicalFromHash(&canonical, XXH3_128bits(bytes.data(), bytes.size()));
  ContentHash out;
  std::copy(std::begin(canonical.digest), std::end(canonical.digest), out.begin());
  return out;
}

CatalogueHashes catalogueHashes(std::span<const uint8_t> bytes) {
  CatalogueHashes out;
  out.crc32 = static_cast<uint32_t>(crc32_z(0, bytes.data(), bytes.size()));
  digest(EVP_md5(), bytes, out.md5);
  digest(EVP_sha1(), bytes, out.sha1);
  return out;
}

std::string hexOf(std::span<const uint8_t> bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (uint8_t b : bytes) {
    out += digits[b >> 4];
    out += digits[b & 15];
  }
  return out;
}

}  // namespace tool
