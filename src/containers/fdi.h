#pragma once
// FDI disk images: a 14-byte header (FDI, write protection, cylinders, heads, the offsets
// of the description text and of the data, the length of more header), then for each track
// its data offset and sector list (cylinder, head, id, size code, flags, offset), the
// description text and the sectors' bytes.
#include <cstdint>
#include <span>
#include <vector>

#include "containers/container.h"

bool looksLikeFdi(std::span<const uint8_t> bytes);
// The TR-DOS disk on it, read as a TRD image of its tracks. Offsets past the end are damaged.
Container readFdi(std::span<const uint8_t> bytes);
// A TRD image's bytes as an FDI of heads sides, every track 16 sectors of 256 bytes, no text.
std::vector<uint8_t> writeFdi(std::span<const uint8_t> trd, int heads);
