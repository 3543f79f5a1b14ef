#pragma once
// The +3DOS file system on a CPCEMU disk image: CP/M 2.2 directory entries (user, 8.3 name,
// extent, record count, block numbers) after the reserved tracks, the geometry from the
// geometry record in the first sector (+3 and PCW formats) or from the sector ids (CPC
// system and data formats). A file saved by +3DOS starts with a 128-byte PLUS3DOS header:
// its tape header fields and its length.
#include <cstdint>
#include <span>

#include "containers/container.h"

// Each file once, in directory order, its bytes in decoded (the header kept before
// dataOffset, its size in headerSize). A header whose check byte does not match is warned
// of and its file read as headerless.
Container readPlus3Disk(std::span<const uint8_t> bytes);
