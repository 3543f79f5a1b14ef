#pragma once
// Hobeta files: one TR-DOS file behind a 17-byte header with a check value.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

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

// A Hobeta file read from its bytes (the whole file or its first bytes); bytes past the end
// of the span read as zeros.

// The check value of a header: over its bytes 0 to 14.
uint16_t hobetaChecksum(std::span<const uint8_t> header);
// The fields of the header the bytes start with; false when they hold fewer than 17 bytes.
bool hobetaHeaderOf(std::span<const uint8_t> bytes, HobetaHeader& fields);
// Whether the bytes start with a whole header whose check value is right.
bool isValidHobetaHeader(std::span<const uint8_t> bytes);
// The header's file description, sector count and sectors into file (whose data points to a
// 65,531-byte buffer); false when the bytes end before the sectors the header counts (the
// missing bytes are then zeros).
bool hobetaFileOf(std::span<const uint8_t> bytes, LoadedFile& file);
// The header a Hobeta file of file starts with, its check value included.
HobetaHeader hobetaHeaderFor(const LoadedFile& file);
// The bytes of a Hobeta file: that header, then sectorCount * 256 bytes of data (zeros
// past its end). What both programs write.
std::vector<uint8_t> hobetaFileBytes(const FileHeader& header, uint8_t sectorCount, std::span<const uint8_t> data);

// The same read from a file by its DOS path: each opens and reads the file, then reads its
// bytes as above. readHobetaHeader fills header17 and is false when the file cannot be
// opened or is shorter than a header.
bool readHobetaHeader(std::string_view path, uint8_t* header17);
bool hasValidHobetaHeader(std::string_view path);
bool loadHobetaFile(std::string_view path, LoadedFile& file);
bool writeHobetaFile(std::string_view path, const LoadedFile& file);
void extractToHobeta(std::string_view imagePath, uint8_t record, std::string_view hobetaPath);
std::string makeHobetaName(const uint8_t* name8, uint8_t type);
