#pragma once
// Reading the files a session leaves behind, byte by byte, independently of the
// program's own readers: TR-DOS catalogue records and the Hobeta check value.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace acceptance {

struct CatalogueRecord {
  std::string header;  // the 13 bytes: name, type, start, length
  int sectorCount = 0;
  int firstSector = 0;
  int firstTrack = 0;
  bool deleted() const { return !header.empty() && header[0] == '\x01'; }
};

// The records of an image's catalogue up to its end marker.
std::vector<CatalogueRecord> catalogue(const std::string& image);
// The record's sectorCount sectors as they lie in the image.
std::string recordData(const std::string& image, const CatalogueRecord& record);
int diskInfoByte(const std::string& image, int offset);
int diskInfoWord(const std::string& image, int offset);

// True when the 17-byte header's stored check value is the published Hobeta value:
// the sum over bytes 0..14 of 257 * byte + its offset, modulo 65,536.
bool hobetaChecksumValid(const std::string& file);

// The file in dir whose name matches name case-insensitively (DOS names are capitals,
// host names may not be); an empty path when there is none.
std::filesystem::path findFile(const std::filesystem::path& dir, const std::string& name);

}  // namespace acceptance
