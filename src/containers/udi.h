#pragma once
// UDI disk images: a 16-byte header (UDI!, the file's size without its CRC, version, last
// cylinder, last head, the length of more header), then each track as recorded, MFM: its
// type, length, the bytes with gaps and address marks, and a bitmap of the bytes written
// with a missing clock (the A1h of the marks); a CRC-32 of all that ends the file: as the
// format describes it, or as its first writer computed it in a signed register.
#include <cstdint>
#include <span>
#include <vector>

#include "containers/container.h"

bool looksLikeUdi(std::span<const uint8_t> bytes);
// The TR-DOS disk on it, from the sectors its tracks' address marks find, read as a TRD
// image. A CRC or a size field that does not match is damaged; a compressed image, a later
// version or a track type other than MFM is unknown.
Container readUdi(std::span<const uint8_t> bytes);
// A TRD image's bytes as a UDI of heads sides, each track formatted as TR-DOS formats it
// (16 sectors of 256 bytes in order, the standard gaps) and its CRC.
std::vector<uint8_t> writeUdi(std::span<const uint8_t> trd, int heads);
