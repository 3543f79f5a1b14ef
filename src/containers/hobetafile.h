#pragma once
// A Hobeta file from its bytes, and the bytes of one: the same 17-byte header and sectors
// the panels write.
#include <cstdint>
#include <span>
#include <vector>

#include "containers/container.h"
#include "zxformats/fileheader.h"

// True when the first 17 bytes carry a matching check value.
bool looksLikeHobeta(std::span<const uint8_t> bytes);
Container readHobeta(std::span<const uint8_t> bytes);
// The header with its check value, then sectorCount * 256 bytes of data (zeros past its end).
std::vector<uint8_t> hobetaFileBytes(const FileHeader& header, uint8_t sectorCount, std::span<const uint8_t> data);
