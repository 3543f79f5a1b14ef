/*
 * Reads the files of an MGT disk by following each directory entry's chain of sectors. The entries
 * are taken in disk order, and the 510 data bytes of each sector in a chain are joined and
 * appended to decoded, where the file's offsets then point. Where the type calls for a tape
 * header, its fields come from the directory entry, while the copy at the front of the data is
 * stepped over. A broken chain fails the whole disk.
 */
#include "containers/mgt.h"

#include <algorithm>
#include <string>
#include <vector>

#include "containers/littleendian.h"
#include "containers/tapefiles.h"

namespace {

constexpr int cylinders = 80;
constexpr int sectorsPerTrack = 10;
constexpr uint32_t sectorBytes = 512;
constexpr uint32_t dataPerSector = 510;
constexpr int entries = 80;
constexpr uint32_t entryBytes = 256;
constexpr uint32_t tapeHeaderBytes = 9;
constexpr uint8_t sideTwo = 0x80;

// Where track (bit 7 the second side) and sector (1 to 10) lie in the image; false off the disk.
bool sectorAt(uint8_t track, uint8_t sector, uint32_t& offset) {
  int cylinder = track & ~sideTwo;
  if (cylinder >= cylinders || sector < 1 || sector > sectorsPerTrack) return false;
  // The sides alternate by track: track 80h sector 1 is (0 * 2 + 1) * 10 = 10 sectors in, at byte
  // 5120.
  offset = ((cylinder * 2 + (track & sideTwo ? 1 : 0)) * sectorsPerTrack + (sector - 1)) * sectorBytes;
  return true;
}

// File types 1 to 4 and 7 (program, number and character arrays, code, screen) keep a tape header.
bool hasTapeHeader(uint8_t type) { return (type >= 1 && type <= 4) || type == 7; }

}  // namespace

Container readMgt(std::span<const uint8_t> bytes) {
  Container disk;
  disk.format = Format::mgt;
  auto damaged = [&](std::string why) {
    disk.result = ReadResult::damaged;
    disk.problem = std::move(why);
    // Entries read before the fault are dropped too, so a damaged disk lists no files.
    disk.files.clear();
    return disk;
  };
  if (bytes.size() != mgtImageBytes)
    return damaged(std::to_string(bytes.size()) + " bytes is not an 819200-byte MGT disk");
  disk.tracks = cylinders;
  disk.sides = 2;
  for (int n = 0; n < entries; ++n) {
    uint32_t at = 0;
    // Two entries share a sector and twenty a track: n = 25 is the second half of track 1, sector
    // 3. n stays below 80, so sectorAt cannot fail here.
    sectorAt(static_cast<uint8_t>(n / 20), static_cast<uint8_t>(n % 20 / 2 + 1), at);
    const uint8_t* e = bytes.data() + at + (n % 2) * entryBytes;
    uint8_t type = e[0] & 0x3F;
    if (type == 0) continue;
    std::string name(reinterpret_cast<const char*>(e + 1), 10);
    // High byte first, unlike the fields read with le16.
    uint32_t sectors = uint32_t(e[11]) << 8 | e[12];
    std::vector<uint8_t> content;
    uint8_t track = e[13], sector = e[14];
    // Marks this file's sectors only. As none may repeat, a chain ends within the disk's 1600
    // sectors whatever count the entry claims.
    std::vector<bool> used(mgtImageBytes / sectorBytes, false);
    for (uint32_t k = 0; k < sectors; ++k) {
      uint32_t offset = 0;
      if (!sectorAt(track, sector, offset))
        return damaged(printableBytes(name) + ": its chain leaves the disk at track " + std::to_string(track) + " sector " + std::to_string(sector));
      if (used[offset / sectorBytes]) return damaged(printableBytes(name) + ": its chain comes back to a sector it used");
      used[offset / sectorBytes] = true;
      content.insert(content.end(), bytes.begin() + offset, bytes.begin() + offset + dataPerSector);
      track = bytes[offset + dataPerSector];
      sector = bytes[offset + dataPerSector + 1];
      // A link of 0, 0 ends the file even when the count promises more.
      if (track == 0 && sector == 0) break;
    }
    ZxFile file;
    file.index = n + 1;
    file.nameBytes = name;
    file.dataOffset = static_cast<uint32_t>(disk.decoded.size());
    file.dataSize = static_cast<uint32_t>(content.size());
    if (hasTapeHeader(type) && content.size() >= tapeHeaderBytes) {
      // The header as the directory keeps it: type, length, start, two more.
      std::span<const uint8_t> h(e + 211, tapeHeaderBytes);
      file.headerSize = tapeHeaderBytes;
      file.dataOffset += tapeHeaderBytes;
      // The last sector is padded, so the header's length decides, capped at what the chain gave:
      // two sectors hold 1020 - 9 = 1011 bytes, of which a length of 1000 keeps 1000.
      file.dataSize = std::min<uint32_t>(le16(h, 1), static_cast<uint32_t>(content.size()) - tapeHeaderBytes);
      bool program = h[0] == 0;
      setTapeFields(file, h[0], program ? le16(h, 7) : le16(h, 3), program ? le16(h, 5) : 32768);
    } else {
      // Other types, and files too short for a header, are shown as code starting at 0.
      setTapeFields(file, 3, 0, 32768);
    }
    disk.decoded.insert(disk.decoded.end(), content.begin(), content.end());
    disk.files.push_back(file);
  }
  disk.fileCount = static_cast<uint8_t>(disk.files.size());
  disk.result = ReadResult::ok;
  return disk;
}
