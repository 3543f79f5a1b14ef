#include "tool/filehashes.h"

#include <openssl/evp.h>
#include <xxhash.h>
#include <zlib.h>

#include "platform/runtimelibrary.h"
#include "tool/command.h"

namespace tool {

namespace {

// The digests of libcrypto, opened when the first file is hashed.
struct Crypto {
  decltype(&EVP_Digest) digest = nullptr;
  decltype(&EVP_md5) md5 = nullptr;
  decltype(&EVP_sha1) sha1 = nullptr;
};

// The library, or nullptr once it was said (one line, once) why it cannot be had.
const Crypto* crypto() {
  static Crypto functions;
  static const std::string failure = platform::openRuntimeLibrary(
      "libcrypto.so.3", "MD5 and SHA-1 need libcrypto.so.3",
      {{"EVP_Digest", reinterpret_cast<void**>(&functions.digest)},
       {"EVP_md5", reinterpret_cast<void**>(&functions.md5)},
       {"EVP_sha1", reinterpret_cast<void**>(&functions.sha1)}});
  static const bool said = [] {
    if (!failure.empty()) complain(failure);
    return true;
  }();
  (void)said;
  return failure.empty() ? &functions : nullptr;
}

template <size_t N>
void digest(const Crypto& c, const EVP_MD* kind, std::span<const uint8_t> bytes, std::array<uint8_t, N>& out) {
  unsigned int size = N;
  c.digest(bytes.data(), bytes.size(), out.data(), &size, kind, nullptr);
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
  // Without libcrypto the two stay zeros, which no catalogue entry has.
  if (const Crypto* c = crypto()) {
    digest(*c, c->md5(), bytes, out.md5);
    digest(*c, c->sha1(), bytes, out.sha1);
  }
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
