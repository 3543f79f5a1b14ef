#include "zxformats/imagewriter.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/machine.h"
#include "files/fileio.h"
#include "files/imagelock.h"
#include "files/replacement.h"
#include "zxformats/appendroom.h"
#include "zxformats/hobeta.h"
#include "zxformats/imageedit.h"
#include "zxformats/imagelayout.h"
#include "zxformats/openimage.h"
#include "zxformats/trdos.h"

namespace {

constexpr uint8_t newDiskType = 22;  // 80 tracks, two sides
constexpr uint8_t trdosIdentification = 16;
constexpr uint8_t firstDataTrack = 1;
constexpr uint16_t newFreeSectors = imageSectors - sectorsPerTrack;  // 2,544
constexpr int labelSize = 8;
constexpr int maxFileBytes = 255 * sectorSize;  // 65,280
constexpr uint8_t screenName[8] = {'S', 'c', 'r', 'e', 'e', 'n', '$', ' '};
constexpr uint16_t screenStart = 16384;

// A LoadedFile over a buffer of its own, for the length of one adder's call.
struct TemporaryFile {
  std::vector<uint8_t> buffer = std::vector<uint8_t>(dataBufferSize);
  LoadedFile file{{}, buffer.data(), 0};
  TemporaryFile() = default;
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
};

bool appendToImage(std::string_view imagePath, const LoadedFile& file) {
  platform::dos::Handle image = 0;
  if (!fileio::openExisting(imagePath, image)) return false;
  bool ok = appendToOpenImage(image, file);
  platform::machine().dos.close(image);
  return ok;
}

// The part of an adder after its source is in memory: the limits, then the append.
uint8_t addLoadedFile(const LoadedFile& file, RoomRule rule, std::string_view destination) {
  // An image another program keeps locked cannot be written: the panels tell an I/O error.
  DosImageLock lock(destination);
  if (!lock.held()) return addSourceUnreadable;
  uint8_t diskInfo[sectorSize] = {};
  platform::dos::Handle image = 0;
  if (fileio::openExisting(destination, image)) {
    fileio::readAt(image, diskInfoOffset, diskInfo, sectorSize);  // a short image reads as zeros
    platform::machine().dos.close(image);
  }
  if (uint8_t limit = addLimitsOf(diskInfo, file, rule); limit != addOk) return limit;
  // The append tests the limits once more on the image itself (a length field that
  // understates the sectors gets this far), and a disk that refuses the data fails it too.
  return appendToImage(destination, file) ? addOk : addNoRoom;
}

// Where an appended file goes: its record, its sector count, its first sector and track (as
// the system sector gives them), and the catalogue sector (0 to 7) that holds the record.
struct AppendPlace {
  uint8_t record;
  uint8_t sectorCount;
  uint8_t firstSector;
  uint8_t firstTrack;
  uint32_t catalogueSector;
};

// Plans appending sectorCount sectors by the image's catalogue (its first 2,048 bytes) and
// system sector; false when the catalogue holds 128 files, the free sectors are not more
// than sectorCount, or the place is not free. The system sector of an image from elsewhere
// may point into track 0, into a file's sectors or past the disk.
bool planAppend(std::span<const uint8_t> catalogue, std::span<const uint8_t> diskInfo, uint16_t sectorCount,
                AppendPlace& place) {
  uint8_t record = fileCountOf(diskInfo);
  if (record >= maxFiles) return false;
  if (freeSectorsOf(diskInfo) <= sectorCount) return false;
  place = {record, static_cast<uint8_t>(sectorCount), byteOf(diskInfo, DiskInfo::firstFreeSector),
           byteOf(diskInfo, DiskInfo::firstFreeTrack), record / recordsPerSector};
  return appendRoomIsFree(catalogue, record, linearSector(place.firstTrack, place.firstSector), place.sectorCount);
}

// Writes the file's record into the catalogue (its 2,048 bytes) and the counts after the
// append into the system sector (256 bytes). A record written where the catalogue ended
// moves the end to the slot after it: records left there from before would otherwise come
// back as files whose sectors the new one holds. The catalogue sectors changed are
// place.catalogueSector and the count given (1, or 2 when the end moved into the next).
uint32_t recordAppend(const AppendPlace& place, const FileHeader& header, std::span<uint8_t> catalogue,
                      std::span<uint8_t> diskInfo) {
  CatalogEntry entry{header, place.sectorCount, place.firstSector, place.firstTrack};
  uint32_t next = linearSector(place.firstTrack, place.firstSector) + place.sectorCount;
  diskInfo[DiskInfo::fileCount] = static_cast<uint8_t>(place.record + 1);
  putWord(diskInfo.data() + DiskInfo::freeSectors, static_cast<uint16_t>(freeSectorsOf(diskInfo) - place.sectorCount));
  diskInfo[DiskInfo::firstFreeSector] = static_cast<uint8_t>(next % sectorsPerTrack);
  diskInfo[DiskInfo::firstFreeTrack] = static_cast<uint8_t>(next / sectorsPerTrack);
  bool atEnd = catalogueLength(catalogue) == place.record;
  std::memcpy(catalogue.data() + recordOffset(place.record), &entry, recordSize);
  uint32_t after = place.record + 1u;
  if (!atEnd || after >= maxFiles || catalogue[recordOffset(static_cast<uint8_t>(after))] == 0) return 1;
  catalogue[recordOffset(static_cast<uint8_t>(after))] = 0;
  return after / recordsPerSector == place.catalogueSector ? 1 : 2;
}

}  // namespace

bool recordAppendedFile(std::span<uint8_t> image, uint32_t imageLength, const FileHeader& header,
                        uint16_t sectorCount, uint32_t& dataOffset) {
  if (image.size() < diskInfoOffset + sectorSize) return false;  // too short for an image
  std::span<uint8_t> diskInfo = image.subspan(diskInfoOffset, sectorSize);
  AppendPlace place;
  if (!planAppend(image.first(maxFiles * recordSize), diskInfo, sectorCount, place)) return false;
  dataOffset = sectorOffset(linearSector(place.firstTrack, place.firstSector));
  if (dataOffset + place.sectorCount * sectorSize > imageLength) return false;  // a cut image: the file would grow
  recordAppend(place, header, image.first(maxFiles * recordSize), diskInfo);
  return true;
}

bool appendToImageBytes(std::span<uint8_t> image, const LoadedFile& file) {
  uint32_t first = 0;
  if (!recordAppendedFile(image, static_cast<uint32_t>(image.size()), file.header, file.sectorCount, first))
    return false;
  // The record keeps the count in one byte, and so many sectors are placed.
  uint32_t bytes = static_cast<uint8_t>(file.sectorCount) * sectorSize;
  if (bytes > 0) std::memcpy(image.data() + first, file.data, bytes);
  return true;
}

uint8_t addLimitsOf(std::span<const uint8_t> diskInfo, const LoadedFile& file, RoomRule rule) {
  if (fileCountOf(diskInfo) >= maxFiles) return addCatalogueFull;
  int32_t free = freeSectorsOf(diskInfo);
  bool fits = rule == RoomRule::sectors ? file.sectorCount < free
                                        : int32_t{file.header.length} < (free - 1) * sectorSize;
  return fits ? addOk : addNoRoom;
}

uint8_t addToImageBytes(std::span<uint8_t> image, const LoadedFile& file, RoomRule rule) {
  if (uint8_t limit = addLimitsOf(diskInfoOf(image), file, rule); limit != addOk) return limit;
  return appendToImageBytes(image, file) ? addOk : addPlaceTaken;
}

bool appendToOpenImage(platform::dos::Handle image, const LoadedFile& file) {
  uint8_t diskInfo[sectorSize];
  if (!fileio::readAt(image, diskInfoOffset, diskInfo, sectorSize)) return false;  // too short for an image
  uint8_t catalogue[maxFiles * recordSize];
  AppendPlace place;
  if (!fileio::readAt(image, 0, catalogue, sizeof catalogue) || !planAppend(catalogue, diskInfo, file.sectorCount, place))
    return false;
  uint32_t sectorsChanged = recordAppend(place, file.header, catalogue, diskInfo);
  uint8_t* catalogueSector = catalogue + place.catalogueSector * sectorSize;

  // The data first, then the record that points at it, then the counts, so that nothing
  // ever points at data that is not there.
  uint32_t first = linearSector(place.firstTrack, place.firstSector);
  ImageEdit edit;
  bool ok = beginImageEdit(image, edit) &&
            editWrite(edit, sectorOffset(first), file.data, place.sectorCount * sectorSize) &&
            editWrite(edit, sectorOffset(place.catalogueSector), catalogueSector, sectorsChanged * sectorSize) &&
            editWrite(edit, diskInfoOffset, diskInfo, sectorSize);
  if (!ok) undoImageEdit(edit);
  return ok;
}

std::vector<uint8_t> newImageBytes(std::string_view label, size_t length) {
  std::vector<uint8_t> image(length);  // zeros: every catalogue record starts free
  uint8_t* diskInfo = image.data() + diskInfoOffset;
  diskInfo[DiskInfo::firstFreeSector] = 0;
  diskInfo[DiskInfo::firstFreeTrack] = firstDataTrack;
  diskInfo[DiskInfo::diskType] = newDiskType;
  diskInfo[DiskInfo::fileCount] = 0;
  putWord(diskInfo + DiskInfo::freeSectors, newFreeSectors);
  diskInfo[DiskInfo::trdosId] = trdosIdentification;
  for (int i = 0; i < labelSize; ++i)
    diskInfo[DiskInfo::label + i] = i < static_cast<int>(label.size()) ? static_cast<uint8_t>(label[i]) : ' ';
  return image;
}

bool writeNewImage(platform::dos::Handle image, std::string_view label) {
  std::vector<uint8_t> bytes = newImageBytes(label);
  return fileio::writeNext(image, bytes.data(), imageBytes);
}

bool createImage(std::string_view path, std::string_view label) {
  Replacement out;
  if (!beginReplacement(path, out)) return false;
  return finishReplacement(out, writeNewImage(out.handle, label));
}

bool appendFile(std::string_view imagePath, const LoadedFile& file) {
  DosImageLock lock(imagePath);
  return lock.held() && appendToImage(imagePath, file);
}

uint8_t addImageFileToImage(std::string_view sourceImage, uint8_t record, std::string_view destinationImage) {
  TemporaryFile source;
  if (!readImageFile(sourceImage, record, source.file)) return addSourceUnreadable;
  return addLoadedFile(source.file, RoomRule::bytesLessOneSector, destinationImage);
}

uint8_t addHobetaToImage(std::string_view hobetaPath, std::string_view destinationImage) {
  TemporaryFile source;
  if (!loadHobetaFile(hobetaPath, source.file)) return addSourceUnreadable;
  return addLoadedFile(source.file, RoomRule::sectors, destinationImage);
}

uint8_t addScreenToImage(std::string_view screenPath, std::string_view destinationImage) {
  TemporaryFile source;
  platform::dos::Handle screen = 0;
  if (!fileio::openExisting(screenPath, screen)) return addSourceUnreadable;
  // Anything larger than the largest TR-DOS file cannot be read whole.
  int32_t size = 0;
  bool complete = platform::machine().dos.fileSize(screen, size) && size <= maxFileBytes &&
                  fileio::readNext(screen, source.file.data, static_cast<uint32_t>(size));
  platform::machine().dos.close(screen);
  if (!complete) return addSourceUnreadable;

  LoadedFile& file = source.file;
  std::memcpy(file.header.name, screenName, sizeof screenName);
  file.header.type = 'C';
  file.header.start = screenStart;
  file.header.length = static_cast<uint16_t>(size);
  file.sectorCount = static_cast<uint16_t>((size + sectorSize - 1) / sectorSize);
  return addLoadedFile(file, RoomRule::sectors, destinationImage);
}
