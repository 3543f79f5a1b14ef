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

// As much of the image as a catalogue record can reach: its sectors lie within 256 tracks
// and 255 sectors after.
constexpr uint32_t reachableBytes = (256 * sectorsPerTrack + 255) * sectorSize;

// The image's bytes, as far as its records can reach; false when it cannot be opened or read.
bool readImage(std::string_view imagePath, std::vector<uint8_t>& bytes) {
  platform::dos::Handle image = 0;
  if (!fileio::openExisting(imagePath, image)) return false;
  int32_t size = 0;
  bool ok = platform::machine().dos.fileSize(image, size);
  if (ok) bytes.resize(std::min<uint32_t>(static_cast<uint32_t>(size), reachableBytes));
  ok = ok && fileio::readNext(image, bytes.data(), static_cast<uint32_t>(bytes.size()));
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
  // An image that cannot be read, is shorter than its catalogue or holds no files, is left alone.
  std::vector<uint8_t> image;
  if (!readImage(imagePath, image) || image.size() < catalogueBytes ||
      catalogueLength(std::span<const uint8_t>(image).first(std::min<size_t>(image.size(), maxFiles * recordSize))) == 0)
    return true;
  std::vector<uint8_t> bytes;
  if (!packedImageOf(image, bytes)) return false;
  // The packed image is written beside the image and replaces it only once it is complete.
  Replacement packed;
  if (!beginReplacement(imagePath, packed)) return false;
  bool ok = finishReplacement(packed, writeReplacement(packed, bytes.data(), static_cast<uint32_t>(bytes.size())));
  oldContentKept = packed.oldContentKept;
  return ok;
}
