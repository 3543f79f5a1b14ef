#pragma once
// SCL archives: "SINCLAIR", a file count, 14-byte headers, the files' sectors one after
// another, and a 32-bit sum of every byte before it.
#include <cstdint>
#include <span>
#include <vector>

#include "containers/container.h"
#include "containers/diskfile.h"

// Reads the headers and places the files; a check value that does not match is a warning.
Container readScl(std::span<const uint8_t> bytes);
// The same from the first bytes of an archive of fileSize bytes, as many as hold its
// headers: the files are placed, the check value is not looked at.
Container readSclHeaders(std::span<const uint8_t> bytes, uint64_t fileSize);
bool looksLikeScl(std::span<const uint8_t> bytes);
// The sum the last four bytes of an archive of these bytes must hold.
uint32_t sclCheckValue(std::span<const uint8_t> bytesBeforeIt);

std::vector<uint8_t> writeScl(const std::vector<SectorFile>& files);
