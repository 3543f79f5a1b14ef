// get: files out of a container, as Hobeta files (as the panels' extract writes them), bare
// bytes or one-file tapes.
#include <set>

#include "containers/diskfile.h"
#include "containers/hobetafile.h"
#include "containers/tap.h"
#include "tool/command.h"
#include "tool/hostfiles.h"
#include "tool/names.h"
#include "tool/outputs.h"
#include "tool/source.h"
#include "zxformats/hobeta.h"

namespace tool {

namespace {

enum class Kind { hobeta, raw, tap };

struct Extracted {
  std::string name;
  std::vector<uint8_t> bytes;
};

// The bare bytes: a disk program with its variables, other files their length.
std::vector<uint8_t> rawBytes(const Source& source, const ZxFile& file, const SectorFile& disk, bool fromDisk) {
  if (!fromDisk) return sourceFileBytes(source, file);
  size_t size = disk.header.type == 'B' ? disk.header.start : disk.header.length;
  size = std::min(size, disk.sectors.size());
  return {disk.sectors.begin(), disk.sectors.begin() + static_cast<std::ptrdiff_t>(size)};
}

bool extract(const Source& source, const ZxFile& file, Kind kind, Extracted& out, std::string& why) {
  SectorFile disk;
  bool tape = source.container.format == Format::tap || source.container.format == Format::tzx;
  bool inSectors = diskFileOf(source.bytes, source.container, file, disk);
  if (!inSectors && !(tape && kind == Kind::raw)) {
    why = displayName(file) + ": larger than a TR-DOS file can be";
    return false;
  }
  switch (kind) {
    case Kind::hobeta:
      out.name = makeHobetaName(disk.header.name, disk.header.type);
      out.bytes = hobetaFileBytes(disk.header, disk.sectorCount, disk.sectors);
      break;
    case Kind::raw:
      out.name = hostFileName(displayName(file));
      out.bytes = rawBytes(source, file, disk, !tape);
      break;
    case Kind::tap:
      out.name = hostFileName(displayName(file)) + ".tap";
      out.bytes = writeTap({tapeFileOf(disk)});
      break;
  }
  return true;
}

}  // namespace

int runGet(const Args& args) {
  Kind kind = Kind::hobeta;
  std::string as = args.value("--as", "hobeta");
  if (as == "raw") kind = Kind::raw;
  else if (as == "tap") kind = Kind::tap;
  else if (as != "hobeta") return usageError("get", "--as takes hobeta, raw or tap");
  if (args.has("-o") && args.has("-O")) return usageError("get", "-o and -O exclude each other");
  std::string directory = args.value("-o", ".");
  if (!args.has("-O") && !isDirectory(directory)) {
    complain(directory + ": no such directory");
    return exitWriteFailed;
  }

  Source source;
  std::string why;
  if (!openSource(args.positional[0], source, false, why)) {
    complain(why);
    return exitUnreadable;
  }
  std::vector<std::string> patterns(args.positional.begin() + 1, args.positional.end());
  std::vector<std::string> unmatched;
  std::vector<const ZxFile*> files = selectFiles(source.container, patterns, false, unmatched);
  Outcome outcome;
  for (const std::string& p : unmatched) outcome.refuse(source.path + ": no file matches " + p);

  std::vector<uint8_t> standardOutput;
  std::set<std::string> written;
  for (const ZxFile* f : files) {
    Extracted e;
    if (!extract(source, *f, kind, e, why)) {
      outcome.refuse(source.path + ": " + why);
      continue;
    }
    if (args.has("-O")) {
      standardOutput.insert(standardOutput.end(), e.bytes.begin(), e.bytes.end());
      continue;
    }
    std::string path = directory + "/" + e.name;
    if (!written.insert(e.name).second) {
      outcome.refuse(path + ": another file of this run has the same name (" + displayName(*f) + " not written)");
      continue;
    }
    if (!args.has("-f") && pathExists(path)) {
      outcome.refuse(path + ": exists (-f replaces it)");
      continue;
    }
    if (!writeFileBeside(path, e.bytes, why)) outcome.failWrite(why);
  }
  if (args.has("-O") && !writeFileBeside("-", standardOutput, why)) outcome.failWrite(why);
  return outcome.exitCode();
}

}  // namespace tool
