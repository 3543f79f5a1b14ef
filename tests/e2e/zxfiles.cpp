/*
 * Adds up a Hobeta header's check value and searches one directory level for a name, comparing
 * both in lower case.
 */
#include "e2e/zxfiles.h"

#include <cctype>

namespace e2e {

namespace {
std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}
}  // namespace

bool hobetaChecksumValid(const std::string& file) {
  if (file.size() < 17) return false;
  unsigned sum = 0;
  for (unsigned i = 0; i < 15; ++i) sum += 257 * static_cast<unsigned char>(file[i]) + i;
  // Low byte first: 0x34 at 15 and 0x12 at 16 give 0x1234.
  unsigned stored = static_cast<unsigned char>(file[15]) | static_cast<unsigned char>(file[16]) << 8;
  return (sum & 0xFFFF) == stored;
}

std::filesystem::path findFile(const std::filesystem::path& dir, const std::string& name) {
  std::error_code ec;
  // A directory that cannot be opened sets ec and gives no entries, so the result is the empty
  // path.
  for (const auto& entry : std::filesystem::directory_iterator(dir, ec))
    if (lower(entry.path().filename().string()) == lower(name)) return entry.path();
  return {};
}

}  // namespace e2e
