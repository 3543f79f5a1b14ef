/*
 * Turns the start of a TR-DOS image into a Container. The system sector gives the geometry and the
 * disk's own counts, and the catalogue gives one ZxFile for each record. An image too short to
 * list, or without both a known type and the identification byte, comes back as damaged; lesser
 * oddities become warnings and the reading goes on. File data is located by offset but not read.
 */
#include "containers/trdimage.h"

#include "zxformats/imagelayout.h"
#include "zxformats/trdos.h"

namespace {

constexpr uint8_t trdosIdentification = 16;

}  // namespace

// tracks and sides are left untouched when the type is unknown, so the caller has to set them
// itself.
bool trdGeometry(uint8_t diskType, int& tracks, int& sides) {
  switch (diskType) {
    case 0x16: tracks = 80; sides = 2; return true;
    case 0x17: tracks = 40; sides = 2; return true;
    case 0x18: tracks = 80; sides = 1; return true;
    case 0x19: tracks = 40; sides = 1; return true;
    default: return false;
  }
}

bool looksLikeTrd(std::span<const uint8_t> bytes) {
  int tracks = 0;
  int sides = 0;
  // The size comes first in the chain, as the two reads after it lie in the system sector.
  return bytes.size() >= trdListingBytes && bytes[diskInfoOffset + DiskInfo::trdosId] == trdosIdentification &&
         trdGeometry(bytes[diskInfoOffset + DiskInfo::diskType], tracks, sides);
}

Container readTrdImage(std::span<const uint8_t> bytes, uint64_t fileSize) {
  Container disk;
  disk.format = Format::trd;
  // Both sizes matter: fileSize is that of the whole file, bytes may be just its beginning, and
  // the reads below need the listing bytes to be present.
  if (fileSize < trdListingBytes || bytes.size() < trdListingBytes) {
    disk.result = ReadResult::damaged;
    disk.problem = "too short for a TR-DOS image (" + std::to_string(fileSize) + " bytes)";
    return disk;
  }
  const uint8_t* info = bytes.data() + diskInfoOffset;
  disk.diskType = info[DiskInfo::diskType];
  bool identified = info[DiskInfo::trdosId] == trdosIdentification;
  if (!trdGeometry(disk.diskType, disk.tracks, disk.sides)) {
    // The panels read the catalogue whatever the type byte says; an image that carries the
    // TR-DOS identification is read as the panels' own 80-track, two-sided kind.
    if (!identified) {
      disk.result = ReadResult::damaged;
      disk.problem = "unknown disk type " + std::to_string(disk.diskType) + " in the system sector";
      return disk;
    }
    disk.tracks = 80;
    disk.sides = 2;
    disk.warnings.push_back("unknown disk type " + std::to_string(disk.diskType) + ", read as 80 tracks, 2 sides");
  }
  if (!identified)
    disk.warnings.push_back("system sector identification byte is " + std::to_string(info[DiskInfo::trdosId]) +
                            ", not 16");
  // For 80 tracks and 2 sides this is 80 * 2 * 16 * 256 = 655360 bytes. The whole file's size is
  // compared, so passing a short prefix does not make an image look cut.
  uint64_t fullSize = uint64_t(disk.tracks) * disk.sides * sectorsPerTrack * sectorSize;
  disk.cut = fileSize < fullSize;
  if (fileSize > fullSize) disk.warnings.push_back("longer than its geometry: " + std::to_string(fileSize - fullSize) +
                                                   " bytes past the last track");
  disk.label.assign(reinterpret_cast<const char*>(info + DiskInfo::label), 8);
  disk.freeSectors = freeSectorsOf(diskInfoOf(bytes));
  disk.firstFreeSector = info[DiskInfo::firstFreeSector];
  disk.firstFreeTrack = info[DiskInfo::firstFreeTrack];
  disk.fileCount = info[DiskInfo::fileCount];
  disk.deletedCount = info[DiskInfo::deletedCount];

  int records = catalogueLength(bytes);
  disk.files.reserve(static_cast<size_t>(records));
  for (int record = 0; record < records; ++record) {
    CatalogEntry entry = catalogueRecord(bytes, static_cast<uint8_t>(record));
    ZxFile& file = disk.files.emplace_back();
    // The index is the record's place in the catalogue, deleted records included, so it can be
    // used to find the record again.
    file.index = record;
    file.nameBytes.assign(reinterpret_cast<const char*>(entry.header.name), 8);
    file.type = entry.header.type;
    file.start = entry.header.start;
    file.length = entry.header.length;
    file.sectorCount = entry.sectorCount;
    file.track = entry.firstTrack;
    file.sector = entry.firstSector;
    // The mark stands in the name's first byte, and nameBytes keeps it there.
    file.deleted = entry.header.name[0] == deletedMark;
    // Not checked against fileSize: in a cut image the offset, or the end of the data, may lie
    // past the last byte.
    file.dataOffset = sectorOffset(linearSector(entry.firstTrack, entry.firstSector));
    // Whole sectors, not the length field: 3 sectors give 768 bytes whatever the header says.
    file.dataSize = entry.sectorCount * sectorSize;
  }
  disk.result = ReadResult::ok;
  return disk;
}
