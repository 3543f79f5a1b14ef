#pragma once
// Hobeta files: one TR-DOS file behind a 17-byte header with a check value.
#include <cstdint>
#include <string>
#include <string_view>

#include "zxformats/fileheader.h"

constexpr int hobetaHeaderSize = 17;

#pragma pack(push, 1)
struct HobetaHeader {
  FileHeader header;
  uint8_t zero;  // written as 0
  uint8_t sectorCount;
  uint16_t checksum;
};
#pragma pack(pop)
static_assert(sizeof(HobetaHeader) == hobetaHeaderSize);

// The characters of a TR-DOS name that a Hobeta file name keeps.
extern const std::string_view hobetaNameChars;

uint16_t hobetaChecksum(const uint8_t* header17);
bool readHobetaHeader(std::string_view path, uint8_t* header17);
bool hasValidHobetaHeader(std::string_view path);
bool loadHobetaFile(std::string_view path, LoadedFile& file);
bool writeHobetaFile(std::string_view path, const LoadedFile& file);
void extractToHobeta(std::string_view imagePath, uint8_t record, std::string_view hobetaPath);
std::string makeHobetaName(const uint8_t* name8, uint8_t type);
