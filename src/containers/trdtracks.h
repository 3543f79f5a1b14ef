#pragma once
// TR-DOS disks kept track by track (FDI, UDI): each track's sectors 1 to 16 of 256 bytes laid
// out as a TRD image (track cylinder * heads + head), and back.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "containers/container.h"

constexpr uint32_t trdTrackBytes = 16 * 256;

// The TR-DOS disk in trd (made from a container of format), its files' bytes in decoded;
// missing sectors of its tracks are warned of.
Container readTrdTracks(Format format, std::vector<uint8_t> trd, size_t missingSectors);

// The cylinders of heads tracks that hold a TRD image's bytes (the last one padded).
int trdCylinders(std::span<const uint8_t> trd, int heads);
// The 256 bytes of sector (1 to 16) of a track of a TRD image, zeros past its end.
std::vector<uint8_t> trdSector(std::span<const uint8_t> trd, size_t track, int sector);
