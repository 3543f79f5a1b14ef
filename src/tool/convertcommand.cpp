// convert: one container into another, chosen by the output's extension (or --to).
#include <algorithm>
#include <cctype>

#include "containers/fdi.h"
#include "containers/hobetafile.h"
#include "containers/scl.h"
#include "containers/tap.h"
#include "containers/trdcheck.h"
#include "containers/trdimage.h"
#include "containers/udi.h"
#include "tool/command.h"
#include "tool/extract.h"
#include "tool/hostfiles.h"
#include "tool/imagework.h"
#include "tool/names.h"
#include "zxformats/imagelayout.h"
#include "zxformats/trdos.h"

namespace tool {

namespace {

enum class Target { unknown, trd, scl, tap, hobeta, raw, fdi, udi };

Target targetNamed(std::string name) {
  std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
  if (name == "trd") return Target::trd;
  if (name == "scl") return Target::scl;
  if (name == "tap") return Target::tap;
  if (name == "hobeta" || name == "hob" || (name.size() == 2 && name[0] == '$')) return Target::hobeta;
  if (name == "raw") return Target::raw;
  if (name == "fdi") return Target::fdi;
  if (name == "udi") return Target::udi;
  return Target::unknown;
}

// By OUT's extension; any other extension is raw bytes. Standard output gets what IN most
// often becomes: a disk image from an archive or tape, an archive from an image, the bare
// bytes of a Hobeta file, a Hobeta file of anything else.
Target targetOf(const std::string& out, Format in) {
  if (out == "-") {
    switch (in) {
      case Format::scl: case Format::tap: case Format::tzx: case Format::pzx: case Format::fdi: case Format::udi:
        return Target::trd;
      case Format::trd: return Target::scl;
      case Format::hobeta: return Target::raw;
      default: return Target::hobeta;
    }
  }
  std::string base = baseName(out);
  size_t dot = base.rfind('.');
  Target t = dot == std::string::npos ? Target::raw : targetNamed(base.substr(dot + 1));
  return t == Target::unknown ? Target::raw : t;
}

// The pointers lead into the container's own list and hold only while that container lives
// unchanged.
std::vector<const ZxFile*> liveFiles(const Container& c) {
  std::vector<const ZxFile*> files;
  for (const ZxFile& f : c.files)
    if (!f.deleted) files.push_back(&f);
  return files;
}

// A cut image made whole, or a whole one cut behind its last used sector.
std::vector<uint8_t> recut(const Source& s) {
  const Container& c = s.container;
  // The full size by the disk's geometry: with TR-DOS's 16 sectors of 256 bytes, 80 tracks and 2
  // sides give 655360 bytes.
  size_t whole = size_t(c.tracks) * c.sides * sectorsPerTrack * sectorSize;
  std::vector<uint8_t> out = s.bytes;
  if (c.cut) {
    out.resize(whole, 0);
    return out;
  }
  DiskInfoFacts facts = diskInfoFromCatalogue(c);
  // Sectors are counted from 0, so the number of the first free one is also the count of sectors
  // before it. The catalogue and the container's own record may disagree, and the later of the two
  // is taken so that neither loses data.
  size_t used = std::max<size_t>(linearSector(facts.firstFreeTrack, facts.firstFreeSector),
                                 linearSector(c.firstFreeTrack, c.firstFreeSector));
  // At least one track is kept, the one with the catalogue, and at most the whole disk. With 100
  // sectors used, 25600 bytes remain.
  out.resize(std::min(whole, std::max<size_t>(used, sectorsPerTrack) * sectorSize));
  return out;
}

int toImage(const Source& s, std::vector<uint8_t>& out) {
  if (s.container.format == Format::fdi || s.container.format == Format::udi) {
    out = s.container.decoded;  // the TRD image of its tracks
    return exitDone;
  }
  if (s.container.format != Format::trd) return newImageOf(s, out);
  out = recut(s);
  return exitDone;
}

// The TR-DOS image of the source, track by track as an FDI or UDI of the sides its disk
// type gives; a cut image's last cylinder is filled with zeros.
int toTrackImage(const Source& s, Target target, std::vector<uint8_t>& out) {
  // A TRD image goes as it is, so that it comes back byte for byte.
  std::vector<uint8_t> trd = s.bytes;
  if (s.container.format != Format::trd)
    if (int code = toImage(s, trd); code != exitDone) return code;
  int heads = readTrdImage(trd, trd.size()).sides == 1 ? 1 : 2;
  out = target == Target::fdi ? writeFdi(trd, heads) : writeUdi(trd, heads);
  return exitDone;
}

int toOneFile(const Source& s, Target target, std::vector<uint8_t>& out) {
  std::vector<const ZxFile*> files = liveFiles(s.container);
  if (files.size() != 1) {
    complain(s.path + ": holds " + std::to_string(files.size()) + " files; get takes them out one by one");
    return exitUsage;
  }
  HostFile file;
  std::string why;
  if (!hostFileOf(s, *files[0], target == Target::raw ? FileForm::raw : FileForm::hobeta, file, why)) {
    complain(s.path + ": " + why);
    return exitUnreadable;
  }
  out = std::move(file.bytes);
  return exitDone;
}

}  // namespace

int runConvert(const Args& args) {
  const std::string& inPath = args.positional[0];
  const std::string& outPath = args.positional[1];
  if (args.positional.size() > 2) return usageError("convert", "one IN and one OUT");
  Source source;
  std::string why;
  bool ok = openSource(inPath, source, false, why);
  Target target = args.has("--to") ? targetNamed(args.value("--to")) : targetOf(outPath, source.container.format);
  if (target == Target::unknown) return usageError("convert", "--to takes trd, scl, tap, hobeta, raw, fdi or udi");
  std::vector<uint8_t> out;
  int code = exitDone;
  if (!ok && source.readable && source.container.result == ReadResult::unknown && target == Target::hobeta) {
    // Bare bytes become a Hobeta file named after IN.
    SectorFile file;
    if (!rawSectorFile(inPath, source.bytes, RawFields{}, file, why)) {
      complain(inPath + ": " + why);
      return exitUnreadable;
    }
    out = hobetaFileBytes(file.header, file.sectorCount, file.sectors);
  } else if (!ok) {
    complain(why);
    return exitUnreadable;
  } else {
    switch (target) {
      case Target::trd: code = toImage(source, out); break;
      case Target::fdi:
      case Target::udi: code = toTrackImage(source, target, out); break;
      case Target::tap:
        if (source.container.format == Format::tap || source.container.format == Format::tzx ||
            source.container.format == Format::pzx) {
          out = tapOfTape(source.bytes, source.container);
          break;
        }
        [[fallthrough]];
      case Target::scl: {
        std::vector<SectorFile> files;
        code = liveSectorFiles(source.bytes, source.container, source.path, files);
        if (code != exitDone) break;
        if (target == Target::scl) {
          // An archive holds what a disk's catalogue holds, so that it can be written out again.
          if (files.size() > static_cast<size_t>(maxFiles)) {
            complain(inPath + ": more than 128 files do not go into one archive");
            return exitNoRoom;
          }
          out = writeScl(files);
        } else {
          std::vector<TapeFile> tape;
          for (const SectorFile& f : files) tape.push_back(tapeFileOf(f));
          out = writeTap(tape);
        }
        break;
      }
      case Target::hobeta:
      case Target::raw: code = toOneFile(source, target, out); break;
      case Target::unknown: break;
    }
  }
  if (code != exitDone) return code;
  if (writeFileBeside(outPath, out, why) != HostWrite::written) {
    complain(why);
    return exitWriteFailed;
  }
  return exitDone;
}

}  // namespace tool
