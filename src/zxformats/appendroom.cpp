#include "zxformats/appendroom.h"

#include "zxformats/imagelayout.h"
#include "zxformats/trdos.h"

namespace {

constexpr uint32_t firstDataSector = sectorsPerTrack;  // track 0 holds the catalogue

uint8_t firstNameByte(std::span<const uint8_t> catalogue, int record) {
  size_t at = static_cast<size_t>(record) * recordSize;
  return at + recordSize <= catalogue.size() ? catalogue[at] : 0;
}

}  // namespace

int listedRecords(std::span<const uint8_t> catalogue) {
  int records = 0;
  while (records < maxFiles && firstNameByte(catalogue, records) != 0) ++records;
  return records;
}

bool appendRoomIsFree(std::span<const uint8_t> catalogue, uint8_t record, uint32_t first, uint32_t count) {
  if (first < firstDataSector || first + count > imageSectors) return false;
  int listed = listedRecords(catalogue);
  // The new record goes into a deleted record's slot or right after the last listed one:
  // a slot past the end marker would hold a file the catalogue never shows.
  if (record > listed || (record < listed && firstNameByte(catalogue, record) != deletedMark)) return false;
  for (int r = 0; r < listed; ++r) {
    if (firstNameByte(catalogue, r) == deletedMark) continue;
    CatalogEntry entry = catalogueEntry(catalogue.data() + r * recordSize);
    if (first < linearSector(entry.firstTrack, entry.firstSector) + entry.sectorCount) return false;
  }
  return true;
}
