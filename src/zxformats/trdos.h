#pragma once
// TR-DOS disk images: geometry, the catalogue, the system sector, and reading them.
#include <cstdint>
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
