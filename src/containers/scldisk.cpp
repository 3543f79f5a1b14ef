#include "containers/scldisk.h"

#include <algorithm>

#include "containers/diskfile.h"
#include "containers/scl.h"
#include "containers/trdimage.h"
#include "zxformats/imagewriter.h"

const std::string_view sclDiskLabel = "Velmora ";

namespace {

// Lays the archive's files into disk (its first bytes, at least the listing): their
// records and counts, and their sectors where disk holds them.
bool layOut(std::span<const uint8_t> scl, uint64_t fileSize, std::vector<uint8_t>& disk) {
  Container archive = readSclHeaders(scl, fileSize);
  if (archive.result != ReadResult::ok || archive.files.size() > static_cast<size_t>(maxFiles)) return false;
  for (const ZxFile& f : archive.files) {
    // A disk would hold such a name as the catalogue's end or as a deleted file: written
    // back, the archive would lose the file.
    auto first = static_cast<uint8_t>(f.nameBytes[0]);
    if (first == 0 || first == deletedMark) return false;
    FileHeader header{};
    std::copy_n(f.nameBytes.begin(), sizeof header.name, header.name);
    header.type = f.type;
    header.start = f.start;
    header.length = f.length;
    uint32_t at = 0;
    if (!recordAppendedFile(disk, imageBytes, header, f.sectorCount, at)) return false;
    // The sectors the archive holds, where the disk's bytes reach.
    size_t from = std::min<size_t>(f.dataOffset, scl.size());
    size_t count = std::min({size_t{f.dataSize}, scl.size() - from, disk.size() - std::min<size_t>(at, disk.size())});
    std::copy_n(scl.begin() + from, count, disk.begin() + at);
  }
  return true;
}

}  // namespace

bool sclDiskListing(std::span<const uint8_t> scl, uint64_t fileSize, std::vector<uint8_t>& listing) {
  listing = newImageBytes(sclDiskLabel, trdListingBytes);
  return layOut(scl.first(std::min<size_t>(scl.size(), fileSize)), fileSize, listing);
}

bool sclDisk(std::span<const uint8_t> scl, std::vector<uint8_t>& disk) {
  disk = newImageBytes(sclDiskLabel);
  return layOut(scl, scl.size(), disk);
}

bool sclOfDisk(std::span<const uint8_t> disk, std::vector<uint8_t>& scl) {
  Container image = readTrdImage(disk, disk.size());
  if (image.result != ReadResult::ok) return false;
  std::vector<SectorFile> files;
  for (const ZxFile& f : image.files) {
    if (f.deleted) continue;
    SectorFile file;
    if (!diskFileOf(disk, image, f, file)) return false;
    files.push_back(std::move(file));
  }
  scl = writeScl(files);
  return true;
}
