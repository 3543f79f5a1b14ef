#pragma once
// Reading a loaded file's bytes by offset. A header's length or a line's length fields can
// point past the 65,531-byte buffer; everything past it reads as zero.
#include <cstdint>

#include "zxformats/fileheader.h"

inline uint8_t fileByte(const LoadedFile& file, uint32_t offset) {
  return offset < static_cast<uint32_t>(dataBufferSize) ? file.data[offset] : 0;
}
