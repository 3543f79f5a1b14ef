#include "zxformats/imagewriter.h"

#include <cstring>
#include <vector>

#include "platform/machine.h"
#include "files/fileio.h"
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

// How an adder judges whether the file fits into the free sectors of the destination.
enum class RoomRule : uint8_t {
  sectors,               // fewer sectors than are free
  bytesLessOneSector,    // fewer bytes than the free sectors hold, one sector held back
};

// A LoadedFile over a buffer of its own, for the length of one adder's call.
struct TemporaryFile {
  std::vector<uint8_t> buffer = std::vector<uint8_t>(dataBufferSize);
  LoadedFile file{{}, buffer.data(), 0};
  TemporaryFile() = default;
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
};

// The part of an adder after its source is in memory: the limits, then the append.
uint8_t addLoadedFile(const LoadedFile& file, RoomRule rule, std::string_view destination) {
  if (getFileCount(destination) >= maxFiles) return addCatalogueFull;
  int32_t free = getFreeSectors(destination);
  bool fits = rule == RoomRule::sectors ? file.sectorCount < free
                                        : int32_t{file.header.length} < (free - 1) * sectorSize;
  if (!fits) return addNoRoom;
  // appendFile tests the limits once more on the image itself (a length field that
  // understates the sectors gets this far), and a disk that refuses the data fails it too.
  return appendFile(destination, file) ? addOk : addNoRoom;
}

}  // namespace

bool appendToOpenImage(platform::dos::Handle image, const LoadedFile& file) {
  uint8_t diskInfo[sectorSize];
  if (!fileio::readAt(image, diskInfoOffset, diskInfo, sectorSize)) return false;  // too short for an image
  uint8_t record = diskInfo[DiskInfo::fileCount];
  if (record >= maxFiles) return false;
  int32_t freeSectors = freeSectorsOf(diskInfo);
  if (freeSectors <= file.sectorCount) return false;

  uint8_t n = static_cast<uint8_t>(file.sectorCount);
  CatalogEntry entry{file.header, n, diskInfo[DiskInfo::firstFreeSector], diskInfo[DiskInfo::firstFreeTrack]};
  uint32_t first = linearSector(entry.firstTrack, entry.firstSector);
  uint32_t next = first + n;
  // The system sector of an image from elsewhere may point into track 0, into a file's
  // sectors or past the disk: nothing is written unless the place is free.
  uint8_t catalogue[maxFiles * recordSize];
  if (!fileio::readAt(image, 0, catalogue, sizeof catalogue) || !appendRoomIsFree(catalogue, record, first, n))
    return false;
  diskInfo[DiskInfo::fileCount] = static_cast<uint8_t>(record + 1);
  putWord(diskInfo + DiskInfo::freeSectors, static_cast<uint16_t>(freeSectors - n));
  diskInfo[DiskInfo::firstFreeSector] = static_cast<uint8_t>(next % sectorsPerTrack);
  diskInfo[DiskInfo::firstFreeTrack] = static_cast<uint8_t>(next / sectorsPerTrack);

  uint32_t catalogueSector = record / recordsPerSector;
  uint8_t* catalogueSectorBytes = catalogue + catalogueSector * sectorSize;
  std::memcpy(catalogue + record * recordSize, &entry, recordSize);

  // The data first, then the record that points at it, then the counts, so that nothing
  // ever points at data that is not there.
  ImageEdit edit;
  bool ok = beginImageEdit(image, edit) && editWrite(edit, sectorOffset(first), file.data, n * sectorSize) &&
            editWrite(edit, sectorOffset(catalogueSector), catalogueSectorBytes, sectorSize) &&
            editWrite(edit, diskInfoOffset, diskInfo, sectorSize);
  if (!ok) undoImageEdit(edit);
  return ok;
}

bool writeNewImage(platform::dos::Handle image, std::string_view label) {
  std::vector<uint8_t> bytes(imageBytes);  // zeros: every catalogue record starts free
  uint8_t* diskInfo = bytes.data() + diskInfoOffset;
  diskInfo[DiskInfo::firstFreeSector] = 0;
  diskInfo[DiskInfo::firstFreeTrack] = firstDataTrack;
  diskInfo[DiskInfo::diskType] = newDiskType;
  diskInfo[DiskInfo::fileCount] = 0;
  putWord(diskInfo + DiskInfo::freeSectors, newFreeSectors);
  diskInfo[DiskInfo::trdosId] = trdosIdentification;
  for (int i = 0; i < labelSize; ++i)
    diskInfo[DiskInfo::label + i] = i < static_cast<int>(label.size()) ? static_cast<uint8_t>(label[i]) : ' ';
  return fileio::writeNext(image, bytes.data(), imageBytes);
}

bool createImage(std::string_view path, std::string_view label) {
  Replacement out;
  if (!beginReplacement(path, out)) return false;
  return finishReplacement(out, writeNewImage(out.handle, label));
}

bool appendFile(std::string_view imagePath, const LoadedFile& file) {
  platform::dos::Handle image = 0;
  if (!fileio::openExisting(imagePath, image)) return false;
  bool ok = appendToOpenImage(image, file);
  platform::machine().dos.close(image);
  return ok;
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
