#pragma once
// Any container's file in TR-DOS form (its 13-byte header, sector count and sectors), and a
// TR-DOS file in tape form: what converting and extracting between the containers go through.
#include <cstdint>
#include <span>
#include <vector>

#include "containers/container.h"
#include "zxformats/fileheader.h"

// One TR-DOS file: its header, its sector count and its sectorCount * 256 bytes.
struct SectorFile {
  FileHeader header{};
  uint8_t sectorCount = 0;
  std::vector<uint8_t> sectors;
};

// The file as a disk would hold it. A tape program with an autostart line gets the 80h AAh
// mark and the line after its data, as TR-DOS keeps them. False when it takes more than
// 255 sectors.
bool diskFileOf(std::span<const uint8_t> bytes, const Container& container, const ZxFile& file, SectorFile& out);

// The file's own bytes without the sectors' padding: a program with its variables (its
// start field), any other file its length.
std::vector<uint8_t> diskFileBytes(const SectorFile& file);

// The autostart line after a disk program's data (80h AAh and the line), or 32768 for none.
uint16_t diskAutostart(const SectorFile& file);
