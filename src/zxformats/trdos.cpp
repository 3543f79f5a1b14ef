#include "zxformats/trdos.h"

#include "platform/machine.h"
#include "files/fileio.h"
#include "zxformats/imagelayout.h"
#include "zxformats/openimage.h"

namespace {

// Reads the system sector of the image (zeros where the file ends first); false when the
// image cannot be opened.
bool readDiskInfo(std::string_view imagePath, uint8_t* diskInfo) {
  platform::dos::Handle image = 0;
  if (!fileio::openExisting(imagePath, image)) return false;
  fileio::readAt(image, diskInfoOffset, diskInfo, sectorSize);
  platform::machine().dos.close(image);
  return true;
}

}  // namespace

int32_t getFreeSectors(std::string_view imagePath) {
  uint8_t diskInfo[sectorSize];
  return readDiskInfo(imagePath, diskInfo) ? freeSectorsOf(diskInfo) : 0;
}

uint8_t getFileCount(std::string_view imagePath) {
  uint8_t diskInfo[sectorSize];
  return readDiskInfo(imagePath, diskInfo) ? diskInfo[DiskInfo::fileCount] : 0;
}

std::string getDiskLabel(std::string_view imagePath) {
  uint8_t diskInfo[sectorSize];
  if (!readDiskInfo(imagePath, diskInfo)) return {};
  return std::string(reinterpret_cast<const char*>(diskInfo + DiskInfo::label), 8);
}

bool readCatalogue(std::string_view imagePath, uint8_t* buffer) {
  platform::dos::Handle image = 0;
  if (!fileio::openExisting(imagePath, image)) return false;
  // A file shorter than track 0 leaves zeros, which end the catalogue.
  fileio::readAt(image, 0, buffer, catalogueBytes);
  platform::machine().dos.close(image);
  return true;
}

bool readOpenImageFile(platform::dos::Handle image, uint8_t record, LoadedFile& file) {
  uint8_t bytes[recordSize];
  bool complete = fileio::readAt(image, recordOffset(record), bytes, recordSize);
  CatalogEntry entry = catalogueEntry(bytes);
  file.header = entry.header;
  file.sectorCount = entry.sectorCount;
  // The file's sectors follow each other on the disk: one transfer reads them all.
  return fileio::readAt(image, sectorOffset(linearSector(entry.firstTrack, entry.firstSector)), file.data,
                        entry.sectorCount * sectorSize) &&
         complete;
}

bool readImageFile(std::string_view imagePath, uint8_t record, LoadedFile& file) {
  // Records 128 and up would be the system sector and the rest of track 0.
  if (record >= maxFiles) return false;
  platform::dos::Handle image = 0;
  if (!fileio::openExisting(imagePath, image)) return false;
  bool complete = readOpenImageFile(image, record, file);
  platform::machine().dos.close(image);
  return complete;
}
