#include "tool/source.h"

#include "containers/identify.h"
#include "containers/trdimage.h"
#include "tool/archivepath.h"
#include "tool/hostfiles.h"
#include "tool/names.h"

namespace tool {

namespace {

// Whether what the readers made of the source is a container, and why not.
bool verdict(const Source& source, std::string& why) {
  const std::string& path = source.path;
  switch (source.container.result) {
    case ReadResult::ok: return true;
    case ReadResult::unknown:
      // A file of a known kind in a version this tool does not know says which.
      why = path + ": " + (source.container.format == Format::unknown
                               ? std::string("not a format velmora-tool knows")
                               : std::string("unknown ") + formatName(source.container.format) + ": " + source.container.problem);
      return false;
    case ReadResult::damaged: why = path + ": damaged " + formatName(source.container.format) + ": " + source.container.problem; return false;
  }
  return false;
}

}  // namespace

bool openSource(const std::string& path, Source& source, bool listingOnly, std::string& why) {
  source.path = path;
  // Only a path with a "//" in it can reach into an archive.
  bool throughArchive = path != "-" && path.find("//") != std::string::npos;
  std::string host = throughArchive ? splitArchivePath(path).host : std::string();
  bool inArchive = throughArchive && host != path;
  bool archiveFile = inArchive;
  // A host file is opened once: its first bytes tell what it is, and how much more of it
  // is read.
  HostFileReader file;
  source.bytes.clear();
  if (!file.open(inArchive ? host : path, why)) return false;
  if (!inArchive && path != "-") {
    if (!file.readTo(listingOnly ? trdListingBytes : 16, source.bytes, why)) return false;
    source.size = file.size(source.bytes);
    archiveFile = archives::archiveKindOf(source.bytes) != archives::ArchiveKind::none;
    // A pipe or character device tells no size: its first bytes are never taken for the
    // whole of it.
    if (listingOnly && !archiveFile && file.sized()) {
      Format format = guessFormat(source.bytes, source.size, path);
      if (format == Format::trd) {
        source.container = readTrdImage(source.bytes, source.size);
      } else if (source.bytes.size() < source.size) {
        if (!readRestWithin(file, spectrumFileBound, source.bytes, why)) return false;
        source.container = readContainer(source.bytes, guessFormat(source.bytes, source.size, path));
      } else {
        source.container = readContainer(source.bytes, format);
      }
      source.readable = true;
      return verdict(source, why);
    }
  }
  // An archive is read whole into memory, within its own bound.
  if (!readRestWithin(file, archiveFile ? archiveBound : spectrumFileBound, source.bytes, why)) return false;
  if (!archiveFile && archives::archiveKindOf(source.bytes) == archives::ArchiveKind::none)
    return identifySource(source, path, why);
  archives::Unpacked unpacked;
  bool ok = unpackPath(path, std::move(source.bytes), unpacked, why);
  source.readable = !unpacked.missing;
  source.bytes = std::move(unpacked.bytes);
  if (!ok) {
    source.bytes.clear();
    source.container.result = ReadResult::damaged;
    source.container.problem = why;
    return false;
  }
  if (unpacked.archive != archives::ArchiveKind::none) {
    source.archive = unpacked.archive;
    source.archiveLevel = unpacked.level;
    why = path + ": a " + archives::archiveKindName(unpacked.archive) + " archive; name one of its files as " + path +
          "//NAME";
    return false;
  }
  return identifySource(source, unpacked.name, why);
}

bool identifySource(Source& source, const std::string& name, std::string& why) {
  source.size = source.bytes.size();
  source.container = readContainer(source.bytes, guessFormat(source.bytes, source.size, name));
  source.readable = true;
  return verdict(source, why);
}

std::string statusOf(const Source& source) {
  if (!source.readable) return "unreadable";
  if (source.archive != archives::ArchiveKind::none) return "ok";
  switch (source.container.result) {
    case ReadResult::ok: return "ok";
    case ReadResult::unknown: return "unknown";
    case ReadResult::damaged: return "damaged";
  }
  return "unknown";
}

// After a listingOnly open of a TR-DOS image, source.bytes may hold just the prefix, so taking
// file data needs a full open.
std::vector<uint8_t> sourceFileBytes(const Source& source, const ZxFile& file) {
  return containerFileBytes(source.bytes, source.container, file);
}

std::vector<const ZxFile*> selectFiles(const Container& container, const std::vector<std::string>& patterns,
                                       bool all, std::vector<std::string>& unmatched) {
  std::vector<const ZxFile*> chosen;
  chosen.reserve(container.files.size());
  std::vector<bool> used(patterns.size(), false);
  for (const ZxFile& file : container.files) {
    if (file.deleted && !all) continue;
    bool take = patterns.empty();
    for (size_t i = 0; i < patterns.size(); ++i)
      if (nameMatches(patterns[i], file)) {
        used[i] = true;
        take = true;
      }
    if (take) chosen.push_back(&file);
  }
  for (size_t i = 0; i < patterns.size(); ++i)
    if (!used[i]) unmatched.push_back(patterns[i]);
  return chosen;
}

}  // namespace tool
