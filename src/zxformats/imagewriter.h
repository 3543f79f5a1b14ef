#pragma once
// Creating images and appending files to them, with the adders' result codes.
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "zxformats/fileheader.h"
#include "zxformats/trdos.h"

// Result codes of the adders.
constexpr uint8_t addOk = 0;
constexpr uint8_t addCatalogueFull = 1;
constexpr uint8_t addNoRoom = 2;
constexpr uint8_t addSourceUnreadable = 3;  // also: the destination locked by another program too long
// addToImageBytes only: the place the system sector names for the file is not free.
constexpr uint8_t addPlaceTaken = 4;

// How an adder judges whether the file fits into the free sectors of the destination.
enum class RoomRule : uint8_t {
  sectors,             // fewer sectors than are free
  bytesLessOneSector,  // fewer bytes than the free sectors hold, one sector held back
};

// The layout of an image in its bytes, which the writers below put into files.

// The 655,360 bytes of a new image with no files and label (blank-padded to 8 bytes), or
// the first length bytes of them (at least its catalogue and system sector).
std::vector<uint8_t> newImageBytes(std::string_view label, size_t length = imageBytes);
// The adders' limits on the system sector of the destination (256 bytes): addOk, or the
// limit that keeps the file out (addCatalogueFull, addNoRoom).
uint8_t addLimitsOf(std::span<const uint8_t> diskInfo, const LoadedFile& file, RoomRule rule);
// appendFile on an image's bytes: the data, the record and the counts. False, the bytes
// unchanged, when the file does not fit or its sectors would end past the end of image.
bool appendToImageBytes(std::span<uint8_t> image, const LoadedFile& file);
// The record and the counts of that append alone, in the first bytes of an image of
// imageLength bytes (its catalogue and system sector at least): where the file's sectors
// go, or false, the bytes unchanged, when it does not fit.
bool recordAppendedFile(std::span<uint8_t> image, uint32_t imageLength, const FileHeader& header,
                        uint16_t sectorCount, uint32_t& dataOffset);
// An adder on an image's bytes: the limits, then the append; the result code says which
// limit refused (addPlaceTaken when the catalogue itself refuses the append).
uint8_t addToImageBytes(std::span<uint8_t> image, const LoadedFile& file, RoomRule rule);

// The writers of image files by their DOS paths.
bool createImage(std::string_view path, std::string_view label);
bool appendFile(std::string_view imagePath, const LoadedFile& file);
uint8_t addImageFileToImage(std::string_view sourceImage, uint8_t record, std::string_view destinationImage);
uint8_t addHobetaToImage(std::string_view hobetaPath, std::string_view destinationImage);
uint8_t addScreenToImage(std::string_view screenPath, std::string_view destinationImage);
