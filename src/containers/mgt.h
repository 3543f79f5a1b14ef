#pragma once
// MGT disk images of the +D and DISCiPLE: 80 tracks on two sides of 10 sectors of 512 bytes
// (819,200 bytes, the sides of each track one after the other). The first four tracks hold
// 80 directory entries of 256 bytes: type, ten-character name, sector count, first track
// and sector, sector map and, for the files a tape also holds, their tape header. Each
// sector holds 510 bytes of its file and the track and sector of the next.
#include <cstdint>
#include <span>

#include "containers/container.h"

constexpr uint32_t mgtImageBytes = 819200;

// The files by directory entry (index 1 to 80), their bytes in decoded; those with a tape
// header (programs, arrays, code and screens) begin with its nine bytes, kept before
// dataOffset. A chain that leaves the disk or comes back on itself is damaged.
Container readMgt(std::span<const uint8_t> bytes);
