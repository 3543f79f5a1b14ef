#pragma once
// TR-DOS disk images: geometry, the catalogue, the system sector, and reading them.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "zxformats/fileheader.h"

constexpr int sectorSize = 256;
constexpr int sectorsPerTrack = 16;
constexpr int imageSectors = 2560;
constexpr int32_t imageBytes = imageSectors * sectorSize;  // 655,360
constexpr int maxFiles = 128;
constexpr uint8_t deletedMark = 1;
constexpr int catalogueBytes = 4096;  // the whole of track 0
constexpr int diskInfoSector = 8;

// Offsets of the fields of the system sector (track 0, sector 8).
namespace DiskInfo {
constexpr int firstFreeSector = 225;
constexpr int firstFreeTrack = 226;
constexpr int diskType = 227;
constexpr int fileCount = 228;
constexpr int freeSectors = 229;  // 16-bit
constexpr int trdosId = 231;
constexpr int deletedCount = 244;
constexpr int label = 245;  // 8 bytes
}  // namespace DiskInfo

// The parts of an image read from its bytes: each takes what was read from an image file
// (the whole of it, or its first bytes), and bytes past the end of the span read as zeros,
// as those of a file that ends early do.

// The system sector of an image: bytes 2,048 to 2,303, fewer or none when the image is shorter.
std::span<const uint8_t> diskInfoOf(std::span<const uint8_t> image);
// Fields of a system sector: freeSectors, the 16-bit field read as signed; fileCount; the
// 8 label bytes.
int32_t freeSectorsOf(std::span<const uint8_t> diskInfo);
uint8_t fileCountOf(std::span<const uint8_t> diskInfo);
std::string diskLabelOf(std::span<const uint8_t> diskInfo);
// Catalogue record 0 to 127 of track 0 (an image's first 4,096 bytes).
CatalogEntry catalogueRecord(std::span<const uint8_t> track0, uint8_t record);
// How many records the catalogue lists, deleted ones included: those before the first whose
// name starts with byte 0, and no more than 128.
int catalogueLength(std::span<const uint8_t> track0);
// One record's header, sector count and sectors from an image's bytes into file (whose data
// points to a 65,531-byte buffer). False when the record is 128 or more (file unchanged), or
// when the record or its sectors are not all in image (the missing bytes are then zeros).
bool imageFileOf(std::span<const uint8_t> image, uint8_t record, LoadedFile& file);

// The same read from an image file by its DOS path, each opening and reading the file and
// then reading its bytes as above.
// freeSectors of the image's system sector, the 16-bit field read as signed; 0 when the
// image cannot be opened.
int32_t getFreeSectors(std::string_view imagePath);
// fileCount of the system sector; 0 when the image cannot be opened.
uint8_t getFileCount(std::string_view imagePath);
// The 8 label bytes; empty when the image cannot be opened.
std::string getDiskLabel(std::string_view imagePath);
// Reads track 0 (4,096 bytes) into buffer; false when the image cannot be opened.
bool readCatalogue(std::string_view imagePath, uint8_t* buffer);
// Reads one catalogue record's header, sector count and sectors into file (whose data
// points to a 65,531-byte buffer). False, file unchanged, when the image cannot be opened.
bool readImageFile(std::string_view imagePath, uint8_t record, LoadedFile& file);
