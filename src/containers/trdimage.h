#pragma once
// Reading a TR-DOS disk image from its bytes: full images of the four disk types, and cut
// ones (shorter than their geometry), whose missing sectors read as zeros.
#include <cstdint>
#include <span>

#include "containers/container.h"

// The bytes a catalogue listing needs: track 0's catalogue sectors and the system sector.
constexpr uint32_t trdListingBytes = 9 * 256;

// Tracks and sides of a disk type (16h to 19h); false for any other byte.
bool trdGeometry(uint8_t diskType, int& tracks, int& sides);

// Reads the catalogue records (deleted ones included, to the first record whose first byte
// is 0) and the system sector. bytes may be only the first trdListingBytes of a file of
// fileSize bytes; file data offsets are then still those of the whole file.
Container readTrdImage(std::span<const uint8_t> bytes, uint64_t fileSize);
// True when the bytes look like a TR-DOS image: the system sector's identification byte
// and a known disk type.
bool looksLikeTrd(std::span<const uint8_t> bytes);
