// libFuzzer target: the input as the bytes of an image, through every reader of an image's
// bytes, then appended to: a file that fits must read back as it went in, and the counts
// must move by its sectors. The first byte sets the appended file's sector count. Then
// marked deleted and packed: a pack lists the live files the input lists, in order.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>
#include <vector>

#include "zxformats/hobeta.h"
#include "zxformats/imagepacker.h"
#include "zxformats/imagewriter.h"
#include "zxformats/trdos.h"

namespace {

void readAll(std::span<const uint8_t> image) {
  std::span<const uint8_t> diskInfo = diskInfoOf(image);
  if (diskInfo.size() > 256) abort();
  (void)freeSectorsOf(diskInfo);
  (void)fileCountOf(diskInfo);
  if (diskLabelOf(diskInfo).size() != 8) abort();
  int records = catalogueLength(image);
  if (records < 0 || records > maxFiles) abort();
  static std::vector<uint8_t> buffer(dataBufferSize);
  for (int record = 0; record < maxFiles + 2; ++record) {  // two past the last are refused
    CatalogEntry entry = catalogueRecord(image, static_cast<uint8_t>(record));
    if (makeHobetaName(entry.header.name, entry.header.type).size() != 11) abort();
    LoadedFile file{{}, buffer.data(), 0};
    (void)imageFileOf(image, static_cast<uint8_t>(record), file);
  }
}

void appendOne(std::vector<uint8_t> image, uint8_t sectors) {
  static std::vector<uint8_t> data(dataBufferSize);
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 7 + sectors);
  LoadedFile file{{{'F', 'U', 'Z', 'Z', ' ', ' ', ' ', ' '}, 'C', 0, 0}, data.data(), sectors};
  std::vector<uint8_t> before = image;
  if (!appendToImageBytes(image, file)) {
    if (image != before) abort();  // a refused append changes nothing
    return;
  }
  // The data lies where the system sector said the free space began, past track 0; the
  // record points at it and the counts move by its sectors.
  std::span<const uint8_t> was = diskInfoOf(before);
  uint8_t record = fileCountOf(was);
  uint32_t offset = (was[DiskInfo::firstFreeTrack] * 16u + was[DiskInfo::firstFreeSector]) * 256u;
  uint32_t bytes = sectors * 256u;
  if (offset < 4096 || std::memcmp(image.data() + offset, data.data(), bytes) != 0) abort();
  if (fileCountOf(diskInfoOf(image)) != record + 1) abort();
  if (freeSectorsOf(diskInfoOf(image)) != static_cast<int16_t>(freeSectorsOf(was) - sectors)) abort();
  CatalogEntry entry = catalogueRecord(image, record);
  if (std::memcmp(&entry.header, &file.header, sizeof file.header) != 0 || entry.sectorCount != sectors ||
      entry.firstTrack != was[DiskInfo::firstFreeTrack] || entry.firstSector != was[DiskInfo::firstFreeSector])
    abort();
}

void markAndPack(std::vector<uint8_t> image, uint8_t record) {
  std::vector<uint8_t> before = image;
  if (!markDeletedInBytes(image, record) && image != before) abort();  // a refused mark changes nothing
  std::vector<uint8_t> packed;
  if (!packedImageOf(image, packed)) return;
  int records = catalogueLength(std::span<const uint8_t>(image).first(std::min<size_t>(image.size(), 2048)));
  int live = 0;
  for (int r = 0; r < records; ++r) {
    CatalogEntry entry = catalogueRecord(image, static_cast<uint8_t>(r));
    if (entry.header.name[0] == deletedMark) continue;
    CatalogEntry kept = catalogueRecord(packed, static_cast<uint8_t>(live++));
    if (std::memcmp(&kept.header, &entry.header, sizeof entry.header) != 0) abort();
  }
  if (records > 0 && catalogueLength(packed) != live) abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::span<const uint8_t> image(data, size);
  readAll(image);
  uint8_t sectors = size > 0 ? data[0] : 0;
  appendOne(std::vector<uint8_t>(data, data + size), sectors);
  // The same file into a new image laid out with the input's system-sector fields.
  std::vector<uint8_t> fresh = newImageBytes("fuzz");
  size_t fields = std::min<size_t>(size, 256 - DiskInfo::firstFreeSector);
  if (fields > 0) std::memcpy(fresh.data() + 2048 + DiskInfo::firstFreeSector, data, fields);
  readAll(fresh);
  appendOne(std::move(fresh), sectors);
  markAndPack(std::vector<uint8_t>(data, data + size), size > 1 ? data[1] : 0);
  return 0;
}
