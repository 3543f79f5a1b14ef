/*
 * Picks apart images and Hobeta files held whole in strings, and finds files by name. The track
 * and sector that catalogue stores in a record tell recordData where to cut that file from the
 * same image. Single image bytes come through byteAt, whose -1 marks a position past the end.
 */
#include "acceptance/zxfiles.h"

#include <cctype>

namespace acceptance {

namespace {
constexpr size_t diskInfoOffset = 8 * 256;

int byteAt(const std::string& s, size_t at) { return at < s.size() ? static_cast<unsigned char>(s[at]) : -1; }

std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}
}  // namespace

std::vector<CatalogueRecord> catalogue(const std::string& image) {
  std::vector<CatalogueRecord> records;
  // Ends after 128 records (2,048 / 16), at a first byte of 0, or at byteAt's -1.
  for (size_t at = 0; at + 16 <= diskInfoOffset && byteAt(image, at) > 0; at += 16) {
    CatalogueRecord r;
    r.header = image.substr(at, 13);
    r.sectorCount = byteAt(image, at + 13);
    r.firstSector = byteAt(image, at + 14);
    r.firstTrack = byteAt(image, at + 15);
    records.push_back(r);
  }
  return records;
}

std::string recordData(const std::string& image, const CatalogueRecord& record) {
  // Track 1, sector 0 gives (16 + 0) * 256 = 4,096.
  size_t at = static_cast<size_t>(record.firstTrack * 16 + record.firstSector) * 256;
  return at < image.size() ? image.substr(at, static_cast<size_t>(record.sectorCount) * 256) : std::string();
}

int diskInfoByte(const std::string& image, int offset) {
  return byteAt(image, diskInfoOffset + static_cast<size_t>(offset));
}

int diskInfoWord(const std::string& image, int offset) {
  // Low byte first; negative if either byte is missing.
  return diskInfoByte(image, offset) | diskInfoByte(image, offset + 1) << 8;
}

bool hobetaChecksumValid(const std::string& file) {
  if (file.size() < 17) return false;
  unsigned sum = 0;
  // Fifteen zero bytes still sum to 105, from the offsets alone.
  for (unsigned i = 0; i < 15; ++i) sum += 257 * static_cast<unsigned char>(file[i]) + i;
  unsigned stored = static_cast<unsigned char>(file[15]) | static_cast<unsigned char>(file[16]) << 8;
  return (sum & 0xFFFF) == stored;
}

std::filesystem::path findFile(const std::filesystem::path& dir, const std::string& name) {
  std::error_code ec;
  // With ec, a directory that cannot be opened yields no entries instead of throwing.
  for (const auto& entry : std::filesystem::directory_iterator(dir, ec))
    if (lower(entry.path().filename().string()) == lower(name)) return entry.path();
  return {};
}

}  // namespace acceptance
