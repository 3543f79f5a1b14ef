#include "tool/imagework.h"

#include <algorithm>

#include "containers/hobetafile.h"
#include "containers/scl.h"
#include "containers/trdimage.h"
#include "tool/command.h"
#include "tool/hostfiles.h"
#include "tool/names.h"
#include "files/fileio.h"
#include "platform/machine.h"
#include "zxformats/hobeta.h"
#include "zxformats/imagelayout.h"
#include "zxformats/imagewriter.h"
#include "zxformats/openimage.h"
#include "zxformats/trdos.h"

namespace tool {

const char* const workImage = "IMAGE.TRD";
const std::string_view newImageLabel = "Velmora ";

namespace {

constexpr size_t screenFileBytes = 6912;
constexpr size_t bitmapFileBytes = 6144;
constexpr uint16_t screenAddress = 16384;
// A file added to an image is never larger than a Hobeta file of 255 sectors.
constexpr ReadBound addedFileBound{hobetaHeaderSize + 255 * sectorSize, "a TR-DOS file"};
constexpr const char* noScratchRoom = ": no room for a working copy in the temporary directory";

void addResult(uint8_t result, const std::string& what, Outcome& outcome) {
  switch (result) {
    case addOk: outcome.did(); break;
    case addCatalogueFull: outcome.noRoom(what + ": not added, the catalogue holds 128 files"); break;
    case addNoRoom: outcome.noRoom(what + ": not added, too few free sectors"); break;
    default: outcome.unreadable(what + ": not added, it cannot be read whole"); break;
  }
}

// The limits the panels' adders test before the writer's append: a free catalogue record
// and more free sectors than the file takes.
uint8_t adderLimits(std::span<const uint8_t> diskInfo, const SectorFile& file) {
  if (diskInfo[DiskInfo::fileCount] >= maxFiles) return addCatalogueFull;
  if (file.sectorCount >= freeSectorsOf(diskInfo)) return addNoRoom;
  return addOk;
}

// The file's sectors in a buffer as large as the ones the writer appends from.
std::vector<uint8_t> appendBuffer(const SectorFile& file) {
  std::vector<uint8_t> buffer(dataBufferSize, 0);
  std::copy_n(file.sectors.begin(), std::min(file.sectors.size(), buffer.size()), buffer.begin());
  return buffer;
}

}  // namespace

int liveSectorFiles(std::span<const uint8_t> bytes, const Container& container, const std::string& what,
                    std::vector<SectorFile>& files) {
  for (const ZxFile& f : container.files) {
    if (f.deleted) continue;
    SectorFile file;
    if (!diskFileOf(bytes, container, f, file)) {
      complain(what + ": " + displayName(f) + " is larger than a TR-DOS file can be");
      return exitUnreadable;
    }
    files.push_back(std::move(file));
  }
  return exitDone;
}

int newImageOf(const Source& source, std::vector<uint8_t>& image) {
  std::vector<SectorFile> files;
  if (int code = liveSectorFiles(source.bytes, source.container, source.path, files); code != exitDone) return code;
  image = newImageBytes(newImageLabel);
  Outcome outcome;
  auto file = files.begin();
  for (const ZxFile& f : source.container.files) {
    if (f.deleted) continue;
    addSectorFile(image, *file++, source.path + ": " + displayName(f), outcome);
    // Every file goes in or none: no image with files missing.
    if (outcome.exitCode() != exitDone) return outcome.exitCode() == exitPartly ? exitNoRoom : outcome.exitCode();
  }
  return exitDone;
}

int openWorkImage(const std::string& path, ScratchDrive& drive, std::string& dosImage, Source& source) {
  std::string why;
  if (!openSource(path, source, false, why)) {
    complain(why);
    return exitUnreadable;
  }
  Format format = source.container.format;
  if (format != Format::trd && format != Format::scl) {
    complain(path + ": neither a TR-DOS image nor an SCL archive (convert it first)");
    return exitUnreadable;
  }
  // An archive is worked on as a disk of its files, each in its record of the same number.
  std::vector<uint8_t> disk;
  if (format == Format::scl) {
    if (int code = newImageOf(source, disk); code != exitDone) return code;
  }
  if (!drive.ready() || (dosImage = drive.place(workImage, format == Format::scl ? disk : source.bytes)).empty()) {
    complain(path + noScratchRoom);
    return exitWriteFailed;
  }
  return exitDone;
}

int createWorkImage(const std::string& path, ScratchDrive& drive, std::string& dosImage, std::string_view label) {
  // The panels' new image, made in place: the private directory holds no file to replace.
  dosImage = drive.dosPath(workImage);
  platform::dos::Handle image = 0;
  platform::dos::Dos& dos = platform::machine().dos;
  if (drive.ready() && dos.create(dosImage, image)) {
    bool ok = writeNewImage(image, label);
    if (dos.close(image) && ok) return exitDone;
  }
  complain(path + noScratchRoom);
  return exitWriteFailed;
}

uint64_t cutSizeOf(const Source& source) {
  return source.container.format == Format::trd && source.container.cut ? source.size : 0;
}

void replaceImage(const std::string& path, ScratchDrive& drive, Outcome& outcome, Format as, uint64_t cutSize) {
  if (outcome.exitCode() == exitWriteFailed) return;  // the copy is not what was asked for
  std::vector<uint8_t> bytes;
  std::string why;
  if (!drive.take(workImage, bytes)) return outcome.failWrite(path + ": the working copy cannot be read back");
  if (as == Format::scl) {
    // The live files of the disk, in catalogue order, make the archive again.
    Container disk = readTrdImage(bytes, bytes.size());
    std::vector<SectorFile> files;
    if (liveSectorFiles(bytes, disk, path, files) != exitDone)
      return outcome.failWrite(path + ": the working copy does not go into an archive");
    bytes = writeScl(files);
  } else if (cutSize != 0) {
    // The panels' pack builds a whole disk; past the first free sector it holds only zeros.
    Container disk = readTrdImage(bytes, bytes.size());
    uint64_t used = sectorOffset(linearSector(disk.firstFreeTrack, disk.firstFreeSector));
    bytes.resize(std::min<uint64_t>(bytes.size(), std::max(cutSize, used)));
  }
  if (!writeFileBeside(path, bytes, why)) outcome.failWrite(why);
}

HeldImage::HeldImage(const std::string& dosImage) : open_(fileio::openExisting(dosImage, handle_)) {}

HeldImage::~HeldImage() {
  if (open_) platform::machine().dos.close(handle_);
}

void addSectorFile(const HeldImage& image, const SectorFile& file, const std::string& what, Outcome& outcome) {
  // The writer's own append, with the limits the panels' adders test first.
  uint8_t diskInfo[sectorSize];
  if (!image.isOpen() || !fileio::readAt(image.handle(), diskInfoOffset, diskInfo, sectorSize))
    return outcome.failWrite(what + ": the working copy cannot be read");
  if (uint8_t limits = adderLimits(diskInfo, file); limits != addOk) return addResult(limits, what, outcome);
  std::vector<uint8_t> buffer = appendBuffer(file);
  LoadedFile loaded{file.header, buffer.data(), file.sectorCount};
  addResult(appendToOpenImage(image.handle(), loaded) ? addOk : addNoRoom, what, outcome);
}

void addSectorFile(std::vector<uint8_t>& image, const SectorFile& file, const std::string& what, Outcome& outcome) {
  if (image.size() < diskInfoOffset + sectorSize) return outcome.failWrite(what + ": the image is too short");
  std::span<const uint8_t> diskInfo(image.data() + diskInfoOffset, sectorSize);
  if (uint8_t limits = adderLimits(diskInfo, file); limits != addOk) return addResult(limits, what, outcome);
  std::vector<uint8_t> buffer = appendBuffer(file);
  LoadedFile loaded{file.header, buffer.data(), file.sectorCount};
  addResult(appendToImageBytes(image, loaded) ? addOk : addNoRoom, what, outcome);
}

void addHostFile(ScratchDrive& drive, const std::string& dosImage, const std::string& path, const RawFields& fields,
                 RunNames& names, Outcome& outcome) {
  std::vector<uint8_t> bytes;
  std::string why;
  if (!readWholeFile(path, addedFileBound, bytes, why)) return outcome.unreadable(why);
  bool own = fields.name.empty();
  if (own && looksLikeHobeta(bytes)) {
    uint8_t name8[8];
    std::copy_n(bytes.begin(), 8, name8);
    names.note(path, name8, bytes[8], false);
    std::string placed = drive.place("ADD.HOB", bytes);
    if (placed.empty()) return outcome.failWrite(path + noScratchRoom);
    return addResult(addHobetaToImage(placed, dosImage), path, outcome);
  }
  // A screen is named after its host file as any raw file is, and placed where it shows.
  RawFields placing = fields;
  if (own && (bytes.size() == screenFileBytes || bytes.size() == bitmapFileBytes) && !fields.startGiven)
    placing.start = screenAddress;
  SectorFile file;
  // Too large for a TR-DOS file, as for a longer read: the input cannot be taken.
  if (!rawSectorFile(path, std::move(bytes), placing, file, why)) return outcome.unreadable(path + ": not added, " + why);
  names.note(path, file.header.name, file.header.type, own && hostStem(path).size() > 8);
  addSectorFile(HeldImage(dosImage), file, path, outcome);
}

}  // namespace tool
