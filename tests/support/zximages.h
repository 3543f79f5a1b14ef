#pragma once
// Spectrum files built byte by byte for every suite, and their catalogues read back byte by
// byte, independently of the system's own readers and writers.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace testing_support {

// The 13 header bytes of a file: name blank-padded (or cut) to 8, type, start, length.
std::string fileHeader(std::string_view name8, char type, uint16_t start, uint16_t length);
// The check value of a Hobeta header's first 15 bytes.
uint16_t hobetaCheckValue(std::string_view header15);

// One TR-DOS file: its description and its sectors (a pattern of seed unless data is given).
struct ZxFile {
  std::string name = {};  // up to 8 characters, blank-padded; "\x01..." for a deleted file
  char type = 'C';
  uint16_t start = 32768;
  uint16_t length = 0;
  uint8_t sectors = 1;
  std::string data = {};  // sectors * 256 bytes when given
  uint8_t seed = 1;
};

// The 6,912 bytes of a screen: stripes in several colours.
std::string screenBytes();
// One BASIC line: big-endian number, little-endian length (the body's unless given), body.
std::string basicLine(uint16_t number, std::string_view body, int length = -1);
// A BASIC file of the given program, in whole sectors.
ZxFile basicFile(std::string_view name, const std::string& program, int length = -1);

// A disk of three files as most disks start: a BASIC program named boot, code, a screen.
std::string threeFileDisk();

// The file's sectors: its data, or the pattern of its seed.
std::string sectorsOf(const ZxFile& file);
// A 655,360-byte image as the system writes one: the files one after another from track 1,
// and a system sector that agrees with them (free sectors, deleted count, label).
std::string imageOf(const std::vector<ZxFile>& files, std::string_view label = "testdisk");
// The file as a Hobeta file, with a right check value unless told otherwise; and its
// 17-byte header alone.
std::string hobetaOf(const ZxFile& file, bool rightChecksum = true);
std::string hobetaHeaderOf(const ZxFile& file, bool rightChecksum = true);

// A file of a tape: its header block (type 0 for a program, whose start is its autostart
// line; 3 for code, whose start is its address) and its data block.
struct TapeFile {
  std::string name;  // up to 10 characters
  uint8_t type = 3;
  uint16_t start = 32768;
  std::string data = {};
};
// The tape (.tap) of those files, each block with its length and a right check byte.
std::string tapOf(const std::vector<TapeFile>& files);

// One catalogue record as it lies in an image.
struct CatalogueRecord {
  std::string header;  // the 13 bytes: name, type, start, length
  int sectorCount = 0;
  int firstSector = 0;
  int firstTrack = 0;
  bool deleted() const { return !header.empty() && header[0] == '\x01'; }
  // Where its first sector lies in the image file.
  uint32_t offset() const { return static_cast<uint32_t>(firstTrack * 16 + firstSector) * 256; }
};
// The records of an image's catalogue up to its end marker (a first byte of 0), at most 128.
std::vector<CatalogueRecord> catalogueOf(std::string_view image);
// The record's sectors as they lie in the image (as many as the image holds).
std::string recordData(std::string_view image, const CatalogueRecord& record);
// A byte and a 16-bit field of the system sector; -1 past the end of the image.
int diskInfoByte(std::string_view image, int offset);
int diskInfoWord(std::string_view image, int offset);

}  // namespace testing_support
