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

// Where a record's sectors lie in the image file: they follow each other on the disk.
struct FileExtent {
  uint32_t offset;
  uint32_t bytes;
};

FileExtent extentOf(const CatalogEntry& entry) {
  return {sectorOffset(linearSector(entry.firstTrack, entry.firstSector)),
          static_cast<uint32_t>(entry.sectorCount * sectorSize)};
}

}  // namespace

std::span<const uint8_t> diskInfoOf(std::span<const uint8_t> image) {
  if (image.size() <= diskInfoOffset) return {};
  return image.subspan(diskInfoOffset, std::min<size_t>(sectorSize, image.size() - diskInfoOffset));
}

int32_t freeSectorsOf(std::span<const uint8_t> diskInfo) {
  uint8_t word[2];
  copyOut(diskInfo, DiskInfo::freeSectors, word, sizeof word);
  return static_cast<int16_t>(getWord(word));
}

uint8_t fileCountOf(std::span<const uint8_t> diskInfo) { return byteOf(diskInfo, DiskInfo::fileCount); }

std::string diskLabelOf(std::span<const uint8_t> diskInfo) {
  char label[8];
  copyOut(diskInfo, DiskInfo::label, label, sizeof label);
  return std::string(label, sizeof label);
}

CatalogEntry catalogueRecord(std::span<const uint8_t> track0, uint8_t record) {
  CatalogEntry entry;
  copyOut(track0, recordOffset(record), &entry, sizeof entry);
  return entry;
}

int catalogueLength(std::span<const uint8_t> track0) {
  int records = 0;
  while (records < maxFiles && byteOf(track0, recordOffset(static_cast<uint8_t>(records))) != 0) ++records;
  return records;
}

bool imageFileOf(std::span<const uint8_t> image, uint8_t record, LoadedFile& file) {
  if (record >= maxFiles) return false;
  CatalogEntry entry = catalogueRecord(image, record);
  file.header = entry.header;
  file.sectorCount = entry.sectorCount;
  FileExtent extent = extentOf(entry);
  return copyOut(image, extent.offset, file.data, extent.bytes) && image.size() >= recordOffset(record) + recordSize;
}

int32_t getFreeSectors(std::string_view imagePath) {
  uint8_t diskInfo[sectorSize];
  return readDiskInfo(imagePath, diskInfo) ? freeSectorsOf(diskInfo) : 0;
}

uint8_t getFileCount(std::string_view imagePath) {
  uint8_t diskInfo[sectorSize];
  return readDiskInfo(imagePath, diskInfo) ? fileCountOf(diskInfo) : 0;
}

std::string getDiskLabel(std::string_view imagePath) {
  uint8_t diskInfo[sectorSize];
  if (!readDiskInfo(imagePath, diskInfo)) return {};
  return diskLabelOf(diskInfo);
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
  CatalogEntry entry = catalogueRecord(bytes, 0);
  file.header = entry.header;
  file.sectorCount = entry.sectorCount;
  // The file's sectors follow each other on the disk: one transfer reads them all.
  FileExtent extent = extentOf(entry);
  return fileio::readAt(image, extent.offset, file.data, extent.bytes) && complete;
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
