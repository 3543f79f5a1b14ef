/*
 * Turns a container's file into a TR-DOS header with whole sectors, and reads the content and
 * autostart line back from that form. A program's autostart line travels behind its data, as a
 * two-byte mark and the line number, low byte first.
 */
#include "containers/diskfile.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "zxformats/trdos.h"

namespace {

constexpr uint16_t noAutostart = 32768;
constexpr uint8_t autostartMark[2] = {0x80, 0xAA};

}  // namespace

bool diskFileOf(std::span<const uint8_t> bytes, const Container& container, const ZxFile& file, SectorFile& out) {
  // The count must fit the one-byte field it is narrowed to below.
  if (file.sectorCount > 255) return false;
  out = SectorFile{};
  if (file.headerless) {
    char name[16];
    // The modulo keeps the name at exactly 8 characters: block 1234 becomes "block234".
    std::snprintf(name, sizeof name, "block%03d", file.index % 1000);
    std::memcpy(out.header.name, name, 8);
  } else {
    for (size_t i = 0; i < 8; ++i)
      out.header.name[i] = i < file.nameBytes.size() ? static_cast<uint8_t>(file.nameBytes[i]) : ' ';
  }
  out.header.type = file.type;
  out.header.start = file.start;
  out.header.length = file.length;
  out.sectorCount = static_cast<uint8_t>(file.sectorCount);
  out.sectors = containerFileBytes(bytes, container, file);
  if (keepsTapeFields(container.format) && !file.headerless && file.tapeType == 0 && file.tapeParam1 < noAutostart) {
    out.sectors.insert(out.sectors.end(), std::begin(autostartMark), std::end(autostartMark));
    out.sectors.push_back(static_cast<uint8_t>(file.tapeParam1));
    out.sectors.push_back(static_cast<uint8_t>(file.tapeParam1 >> 8));
  }
  // Pads with zeros to whole sectors and cuts whatever lies beyond sectorCount.
  out.sectors.resize(size_t{out.sectorCount} * sectorSize, 0);
  return true;
}

std::vector<uint8_t> diskFileBytes(const SectorFile& file) {
  size_t size = file.header.type == 'B' ? file.header.start : file.header.length;
  size = std::min(size, file.sectors.size());
  return {file.sectors.begin(), file.sectors.begin() + static_cast<std::ptrdiff_t>(size)};
}

uint16_t diskAutostart(const SectorFile& file) {
  size_t at = file.header.start;
  // All four bytes must lie inside the sectors before they are read.
  if (file.header.type != 'B' || at + 4 > file.sectors.size()) return noAutostart;
  if (file.sectors[at] != autostartMark[0] || file.sectors[at + 1] != autostartMark[1]) return noAutostart;
  return static_cast<uint16_t>(file.sectors[at + 2] | file.sectors[at + 3] << 8);
}
