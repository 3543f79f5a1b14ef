#pragma once
// Creating images and appending files to them, with the adders' result codes.
#include <cstdint>
#include <string_view>

#include "zxformats/fileheader.h"

// Result codes of the adders.
constexpr uint8_t addOk = 0;
constexpr uint8_t addCatalogueFull = 1;
constexpr uint8_t addNoRoom = 2;
constexpr uint8_t addSourceUnreadable = 3;

bool createImage(std::string_view path, std::string_view label);
bool appendFile(std::string_view imagePath, const LoadedFile& file);
uint8_t addImageFileToImage(std::string_view sourceImage, uint8_t record, std::string_view destinationImage);
uint8_t addHobetaToImage(std::string_view hobetaPath, std::string_view destinationImage);
uint8_t addScreenToImage(std::string_view screenPath, std::string_view destinationImage);
