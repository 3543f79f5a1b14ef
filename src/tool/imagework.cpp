#include "tool/imagework.h"

#include <algorithm>

#include "containers/hobetafile.h"
#include "containers/scldisk.h"
#include "containers/trdimage.h"
#include "files/hostread.h"
#include "tool/command.h"
#include "tool/names.h"
#include "zxformats/hobeta.h"
#include "zxformats/imagelayout.h"
#include "zxformats/imagewriter.h"
#include "zxformats/trdos.h"

namespace tool {

// Seven letters and a space fill the eight characters that runNew allows a label.
const std::string_view newImageLabel = "Velmora ";

namespace {

constexpr size_t screenFileBytes = 6912;
constexpr size_t bitmapFileBytes = 6144;
constexpr uint16_t screenAddress = 16384;
// A file added to an image is never larger than a Hobeta file of 255 sectors.
constexpr ReadBound addedFileBound{hobetaHeaderSize + 255 * sectorSize, "a TR-DOS file"};

void addResult(uint8_t result, const std::string& what, Outcome& outcome) {
  switch (result) {
    case addOk: outcome.did(); break;
    case addCatalogueFull: outcome.noRoom(what + ": not added, the catalogue holds 128 files"); break;
    case addNoRoom: outcome.noRoom(what + ": not added, too few free sectors"); break;
    case addPlaceTaken:
      outcome.noRoom(what + ": not added, the first free sector the system sector names is not free (check tells more)");
      break;
    default: outcome.unreadable(what + ": not added, it cannot be read whole"); break;
  }
}

// A LoadedFile over a buffer as large as the ones the writer appends from.
struct FileBuffer {
  std::vector<uint8_t> buffer = std::vector<uint8_t>(dataBufferSize, 0);
  LoadedFile file{{}, buffer.data(), 0};
};

uint8_t addLoaded(std::vector<uint8_t>& image, const LoadedFile& file) {
  return addToImageBytes(image, file, RoomRule::sectors);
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

// All files are converted before the first append, so one that is too large is found before the
// image is even started.
int newImageOf(const Source& source, std::vector<uint8_t>& image) {
  std::vector<SectorFile> files;
  if (int code = liveSectorFiles(source.bytes, source.container, source.path, files); code != exitDone) return code;
  image = newImageBytes(newImageLabel);
  Outcome outcome;
  auto file = files.begin();
  for (const ZxFile& f : source.container.files) {
    if (f.deleted) continue;
    // files holds live files only, and this loop skips the same deleted ones, so the iterator
    // stays in step with f and each file is reported under its own name.
    addSectorFile(image, *file++, source.path + ": " + displayName(f), outcome);
    // Every file goes in or none: no image with files missing.
    if (outcome.exitCode() != exitDone) return outcome.exitCode() == exitPartly ? exitNoRoom : outcome.exitCode();
  }
  return exitDone;
}

int openWorkImage(const std::string& path, WorkImage& work) {
  std::string why;
  Source& source = work.source;
  source.path = path;
  // Standard input is read as it comes, and the edited image goes to standard output: no
  // other program shares it.
  bool locked = path != "-";
  ImageLock::Taken taken = locked ? work.lock.take(path, why) : ImageLock::Taken::locked;
  if (taken != ImageLock::Taken::locked) {
    complain(why);
    return taken == ImageLock::Taken::busy ? exitBusy : exitUnreadable;
  }
  bool read = locked ? stampOfOpenFile(work.lock.fd(), work.stamp) &&
                           readOpenFile(work.lock.fd(), path, spectrumFileBound, source.bytes, why) &&
                           identifySource(source, path, why)
                     : openSource(path, source, false, why);
  if (!read) {
    complain(why);
    return exitUnreadable;
  }
  Format format = source.container.format;
  if (format != Format::trd && format != Format::scl) {
    complain(path + ": neither a TR-DOS image nor an SCL archive (convert it first)");
    return exitUnreadable;
  }
  // An archive is worked on as a disk of its files, each in its record of the same number.
  if (format == Format::scl) return newImageOf(source, work.disk);
  work.disk = source.bytes;
  // A cut image is edited as the whole disk it stands for; replaceImage cuts it again.
  if (source.container.cut && work.disk.size() < static_cast<size_t>(imageBytes)) work.disk.resize(imageBytes, 0);
  return exitDone;
}

void replaceImage(WorkImage& work, Outcome& outcome) {
  if (outcome.exitCode() == exitWriteFailed) return;  // the edit is not what was asked for
  const std::string& path = work.source.path;
  std::vector<uint8_t> bytes = std::move(work.disk);
  if (work.source.container.format == Format::scl) {
    // The live files of the disk, in catalogue order, make the archive again.
    std::vector<uint8_t> archive;
    if (!sclOfDisk(bytes, archive)) return outcome.failWrite(path + ": the edited disk does not go into an archive");
    bytes = std::move(archive);
  } else if (work.source.container.cut) {
    // Past the first free sector the disk holds only zeros.
    Container disk = readTrdImage(bytes, bytes.size());
    uint64_t used = sectorOffset(linearSector(disk.firstFreeTrack, disk.firstFreeSector));
    bytes.resize(std::min<uint64_t>(bytes.size(), std::max<uint64_t>(work.source.size, used)));
  }
  std::string why;
  bool read = work.lock.fd() >= 0;
  switch (writeFileBeside(path, bytes, why, read ? &work.stamp : nullptr)) {
    case HostWrite::written: break;
    case HostWrite::failed: outcome.failWrite(why); break;
    case HostWrite::changed: outcome.busy(why); break;
  }
}

void addSectorFile(std::vector<uint8_t>& image, const SectorFile& file, const std::string& what, Outcome& outcome) {
  FileBuffer loaded;
  std::copy_n(file.sectors.begin(), std::min(file.sectors.size(), loaded.buffer.size()), loaded.buffer.begin());
  loaded.file.header = file.header;
  loaded.file.sectorCount = file.sectorCount;
  addResult(addLoaded(image, loaded.file), what, outcome);
}

void addHostFile(std::vector<uint8_t>& image, const std::string& path, const RawFields& fields, RunNames& names,
                 Outcome& outcome) {
  std::vector<uint8_t> bytes;
  std::string why;
  if (!readWholeFile(path, addedFileBound, bytes, why)) return outcome.unreadable(why);
  bool own = fields.name.empty();
  FileBuffer loaded;
  if (own && looksLikeHobeta(bytes)) {
    if (!hobetaFileOf(bytes, loaded.file)) return addResult(addSourceUnreadable, path, outcome);
    names.note(path, loaded.file.header.name, loaded.file.header.type, false);
    return addResult(addLoaded(image, loaded.file), path, outcome);
  }
  // A screen is named after its host file as any raw file is, and placed where it shows.
  RawFields placing = fields;
  if (own && (bytes.size() == screenFileBytes || bytes.size() == bitmapFileBytes) && !fields.startGiven)
    placing.start = screenAddress;
  SectorFile file;
  // Too large for a TR-DOS file, as for a longer read: the input cannot be taken.
  if (!rawSectorFile(path, std::move(bytes), placing, file, why)) return outcome.unreadable(path + ": not added, " + why);
  names.note(path, file.header.name, file.header.type, own && hostStem(path).size() > 8);
  addSectorFile(image, file, path, outcome);
}

}  // namespace tool
