#include "zxformats/imagepacker.h"

#include <algorithm>
#include <span>
#include <vector>

#include "platform/machine.h"
#include "files/fileio.h"
#include "files/imagelock.h"
#include "files/replacement.h"
#include "zxformats/imageedit.h"
#include "zxformats/imagelayout.h"
#include "zxformats/imagewriter.h"
#include "zxformats/openimage.h"
#include "zxformats/trdos.h"

namespace {

enum class Mark : uint8_t { noFile, already, marked };

// The mark in the record's catalogue sector and the count in the system sector (256 bytes each).
Mark markRecord(std::span<uint8_t> catalogueSector, std::span<uint8_t> diskInfo, uint8_t record) {
  uint8_t& firstNameByte = catalogueSector[(record % recordsPerSector) * recordSize];
  if (firstNameByte == 0) return Mark::noFile;  // at or past the end of the catalogue
  if (firstNameByte == deletedMark) return Mark::already;  // counted when it was marked
  firstNameByte = deletedMark;
  diskInfo[DiskInfo::deletedCount] = static_cast<uint8_t>(diskInfo[DiskInfo::deletedCount] + 1);
  return Mark::marked;
}

bool markInOpenImage(platform::dos::Handle image, uint8_t record) {
  uint32_t catalogueSector = record / recordsPerSector;
  uint8_t catalogue[sectorSize];
  uint8_t diskInfo[sectorSize];
  if (!fileio::readAt(image, sectorOffset(catalogueSector), catalogue, sectorSize) ||
      !fileio::readAt(image, diskInfoOffset, diskInfo, sectorSize))
    return false;  // too short for an image
  Mark mark = markRecord(catalogue, diskInfo, record);
  if (mark != Mark::marked) return mark == Mark::already;

  ImageEdit edit;
  bool ok = beginImageEdit(image, edit) && editWrite(edit, sectorOffset(catalogueSector), catalogue, sectorSize) &&
            editWrite(edit, diskInfoOffset, diskInfo, sectorSize);
  if (!ok) undoImageEdit(edit);
  return ok;
}

// Appends every live file among the first records of the image to the packed image, in
// catalogue order. The image stays open while the files move: the same reads as one call
// each, without opening it again for every record.
bool appendLiveFiles(std::string_view imagePath, platform::dos::Handle packed, int records) {
  platform::dos::Handle image = 0;
  if (!fileio::openExisting(imagePath, image)) return false;
  std::vector<uint8_t> buffer(dataBufferSize);
  bool ok = true;
  for (int record = 0; ok && record < records; ++record) {
    LoadedFile file{{}, buffer.data(), 0};
    bool complete = readOpenImageFile(image, static_cast<uint8_t>(record), file);
    if (file.header.name[0] == deletedMark) continue;  // its sectors are not needed
    ok = complete && appendToOpenImage(packed, file);
  }
  platform::machine().dos.close(image);
  return ok;
}

}  // namespace

bool markDeletedInBytes(std::span<uint8_t> image, uint8_t record) {
  if (record >= maxFiles || image.size() < diskInfoOffset + sectorSize) return false;
  uint32_t catalogueSector = record / recordsPerSector;
  Mark mark = markRecord(image.subspan(sectorOffset(catalogueSector), sectorSize),
                         image.subspan(diskInfoOffset, sectorSize), record);
  return mark != Mark::noFile;
}

bool packedImageOf(std::span<const uint8_t> image, std::vector<uint8_t>& packed) {
  // The files the panel lists, whatever the system sector's file count says.
  int records = catalogueLength(image.first(std::min<size_t>(image.size(), maxFiles * recordSize)));
  if (records == 0) {
    packed.assign(image.begin(), image.end());
    return true;
  }
  packed = newImageBytes(diskLabelOf(diskInfoOf(image)));
  std::vector<uint8_t> buffer(dataBufferSize);
  for (int record = 0; record < records; ++record) {
    LoadedFile file{{}, buffer.data(), 0};
    bool complete = imageFileOf(image, static_cast<uint8_t>(record), file);
    if (file.header.name[0] == deletedMark) continue;  // its sectors are not needed
    if (!complete || !appendToImageBytes(packed, file)) return false;
  }
  return true;
}

bool markDeleted(std::string_view imagePath, uint8_t record) {
  if (record >= maxFiles) return false;
  DosImageLock lock(imagePath);
  if (!lock.held()) return false;
  platform::dos::Handle image = 0;
  if (!fileio::openExisting(imagePath, image)) return false;
  bool ok = markInOpenImage(image, record);
  platform::machine().dos.close(image);
  return ok;
}

bool packImage(std::string_view imagePath) {
  bool oldContentKept = false;
  return packImage(imagePath, oldContentKept);
}

bool packImage(std::string_view imagePath, bool& oldContentKept) {
  oldContentKept = false;
  DosImageLock lock(imagePath);
  if (!lock.held()) return false;
  // The files the panel lists, whatever the system sector's file count says.
  uint8_t catalogue[catalogueBytes];
  if (!readCatalogue(imagePath, catalogue)) return true;
  int records = catalogueLength(std::span<const uint8_t>(catalogue, maxFiles * recordSize));
  if (records == 0) return true;
  // The packed image is built beside the image and replaces it only once it is complete.
  Replacement packed;
  if (!beginReplacement(imagePath, packed)) return false;
  bool ok = writeNewImage(packed.handle, diskLabelOf(diskInfoOf(catalogue))) && appendLiveFiles(imagePath, packed.handle, records);
  ok = finishReplacement(packed, ok);
  oldContentKept = packed.oldContentKept;
  return ok;
}
