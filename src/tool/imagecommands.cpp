// put, new, rm and pack: a TR-DOS image changed by the panels' own writer, on a copy that
// replaces the image only once the whole command has worked.
#include <cstring>

#include "containers/hobetafile.h"
#include "containers/trdimage.h"
#include "tool/command.h"
#include "tool/hostfiles.h"
#include "tool/names.h"
#include "tool/outputs.h"
#include "tool/scratchdrive.h"
#include "tool/source.h"
#include "zxformats/imagepacker.h"
#include "zxformats/imagewriter.h"
#include "zxformats/trdos.h"

namespace tool {

namespace {

constexpr const char* workImage = "IMAGE.TRD";
constexpr std::string_view newImageLabel = "Velmora ";  // the label of the panels' new image
constexpr size_t screenFileBytes = 6912;
constexpr size_t bitmapFileBytes = 6144;
constexpr size_t largestFile = 255 * sectorSize;
constexpr uint16_t noAutostart = 32768;

// How a raw host file is named and placed, from the options.
struct RawFields {
  std::string name;  // "name.T" or "name", empty for the host file's own
  uint8_t type = 'C';
  bool typeGiven = false;
  uint16_t start = 32768;
  uint16_t autostart = noAutostart;
};

bool parseNumber(const std::string& text, long low, long high, long& value) {
  if (text.empty()) return false;
  char* end = nullptr;
  value = std::strtol(text.c_str(), &end, 0);
  return *end == '\0' && value >= low && value <= high;
}

// The name and type of a raw file: given with --name, or its host name, whose one-letter
// extension is its type ("prog.C", as get --as raw names it). --type overrides the letter.
bool rawHeader(const std::string& hostPath, const RawFields& fields, FileHeader& header) {
  uint8_t name8[8];
  uint8_t type = fields.type;
  if (!fields.name.empty()) {
    bool typed = parseDiskName(fields.name, name8, type);
    if (!typed && !parseDiskName(fields.name + ".C", name8, type)) return false;
    if (!typed || fields.typeGiven) type = fields.type;
  } else {
    std::string base = baseName(hostPath);
    if (!parseDiskName(base, name8, type)) {
      size_t dot = base.rfind('.');
      std::string stem = base.substr(0, dot == 0 ? base.size() : dot).substr(0, 8);
      for (size_t i = 0; i < 8; ++i) name8[i] = i < stem.size() ? static_cast<uint8_t>(stem[i]) : ' ';
      type = fields.type;
    } else if (fields.typeGiven) {
      type = fields.type;
    }
  }
  std::memcpy(header.name, name8, 8);
  header.type = type;
  return true;
}

struct Adder {
  ScratchDrive& drive;
  std::string image;  // DOS path of the work copy
  Outcome& outcome;
};

void addResult(uint8_t result, const std::string& path, Outcome& outcome) {
  switch (result) {
    case addOk: outcome.did(); break;
    case addCatalogueFull: outcome.noRoom(path + ": not added, the catalogue holds 128 files"); break;
    case addNoRoom: outcome.noRoom(path + ": not added, too few free sectors"); break;
    default: outcome.refuse(path + ": not added, it cannot be read whole"); break;
  }
}

void addHostFile(Adder& adder, const std::string& path, const RawFields& fields) {
  std::vector<uint8_t> bytes;
  std::string why;
  if (!readWholeFile(path, bytes, why)) {
    adder.outcome.refuse(why);
    return;
  }
  std::string placed;
  if (fields.name.empty() && looksLikeHobeta(bytes)) {
    placed = adder.drive.place("ADD.HOB", bytes);
    if (!placed.empty()) return addResult(addHobetaToImage(placed, adder.image), path, adder.outcome);
  } else if (fields.name.empty() && (bytes.size() == screenFileBytes || bytes.size() == bitmapFileBytes)) {
    placed = adder.drive.place("ADD.SCR", bytes);
    if (!placed.empty()) return addResult(addScreenToImage(placed, adder.image), path, adder.outcome);
  } else {
    FileHeader header{};
    if (!rawHeader(path, fields, header)) {
      adder.outcome.refuse(path + ": --name " + fields.name + " is no TR-DOS name (8 characters, a one-letter type)");
      return;
    }
    size_t size = bytes.size();
    header.start = fields.start;
    header.length = static_cast<uint16_t>(std::min<size_t>(size, 0xFFFF));
    if (header.type == 'B') {
      header.start = header.length;  // a program's start field holds its length with variables
      if (fields.autostart != noAutostart) {
        uint8_t mark[4] = {0x80, 0xAA, static_cast<uint8_t>(fields.autostart), static_cast<uint8_t>(fields.autostart >> 8)};
        bytes.insert(bytes.end(), mark, mark + 4);
      }
    }
    if (bytes.size() > largestFile) {
      adder.outcome.refuse(path + ": not added, larger than a TR-DOS file can be (" + std::to_string(size) + " bytes)");
      return;
    }
    uint8_t sectors = static_cast<uint8_t>((bytes.size() + sectorSize - 1) / sectorSize);
    placed = adder.drive.place("ADD.HOB", hobetaFileBytes(header, sectors, bytes));
    if (!placed.empty()) return addResult(addHobetaToImage(placed, adder.image), path, adder.outcome);
  }
  adder.outcome.failWrite(path + ": no room for a working copy in the temporary directory");
}

bool readRawFields(const Args& args, RawFields& fields, std::string& why) {
  fields.name = args.value("--name");
  long value = 0;
  if (args.has("--type")) {
    std::string t = args.value("--type");
    if (t.size() != 1) return why = "--type takes one letter", false;
    fields.type = static_cast<uint8_t>(t[0]);
    fields.typeGiven = true;
  }
  if (args.has("--start")) {
    if (!parseNumber(args.value("--start"), 0, 65535, value)) return why = "--start takes 0 to 65535", false;
    fields.start = static_cast<uint16_t>(value);
  }
  if (args.has("--autostart")) {
    if (!parseNumber(args.value("--autostart"), 0, 9999, value)) return why = "--autostart takes a line 0 to 9999", false;
    fields.autostart = static_cast<uint16_t>(value);
    if (!fields.typeGiven) {
      fields.type = 'B';
      fields.typeGiven = true;
    }
  }
  return true;
}

// Opens a TR-DOS image and puts its copy on the drive.
int openWorkImage(const std::string& path, ScratchDrive& drive, std::string& dosImage, Source& source) {
  std::string why;
  if (!openSource(path, source, false, why)) {
    complain(why);
    return exitUnreadable;
  }
  if (source.container.format != Format::trd) {
    complain(path + ": not a TR-DOS image (convert it first)");
    return exitUnreadable;
  }
  if (!drive.ready() || (dosImage = drive.place(workImage, source.bytes)).empty()) {
    complain(path + ": no room for a working copy in the temporary directory");
    return exitWriteFailed;
  }
  return exitDone;
}

// Replaces the image with the work copy.
void replaceImage(const std::string& path, ScratchDrive& drive, Outcome& outcome) {
  std::vector<uint8_t> bytes;
  std::string why;
  if (!drive.take(workImage, bytes)) return outcome.failWrite(path + ": the working copy cannot be read back");
  if (!writeFileBeside(path, bytes, why)) outcome.failWrite(why);
}

}  // namespace

int runPut(const Args& args) {
  RawFields fields;
  std::string why;
  if (!readRawFields(args, fields, why)) return usageError("put", why);
  if (!fields.name.empty() && args.positional.size() != 2) return usageError("put", "--name names one FILE only");
  ScratchDrive drive;
  Source source;
  std::string image;
  if (int code = openWorkImage(args.positional[0], drive, image, source); code != exitDone) return code;
  Outcome outcome;
  Adder adder{drive, image, outcome};
  for (size_t i = 1; i < args.positional.size(); ++i) addHostFile(adder, args.positional[i], fields);
  if (outcome.anyDone()) replaceImage(args.positional[0], drive, outcome);
  return outcome.exitCode();
}

int runNew(const Args& args) {
  std::string label = args.value("--label", std::string(newImageLabel));
  if (label.size() > 8) return usageError("new", "--label takes 8 characters at most");
  RawFields fields;
  const std::string& path = args.positional[0];
  if (pathExists(path)) {
    complain(path + ": exists; new makes images only where there is none");
    return exitUsage;
  }
  ScratchDrive drive;
  Outcome outcome;
  std::string image = drive.dosPath(workImage);
  if (!drive.ready() || !createImage(image, label)) {
    complain(path + ": no room for a working copy in the temporary directory");
    return exitWriteFailed;
  }
  outcome.did();
  Adder adder{drive, image, outcome};
  for (size_t i = 1; i < args.positional.size(); ++i) addHostFile(adder, args.positional[i], fields);
  replaceImage(path, drive, outcome);
  return outcome.exitCode();
}

int runRm(const Args& args) {
  ScratchDrive drive;
  Source source;
  std::string image;
  if (int code = openWorkImage(args.positional[0], drive, image, source); code != exitDone) return code;
  std::vector<std::string> patterns(args.positional.begin() + 1, args.positional.end());
  std::vector<std::string> unmatched;
  Outcome outcome;
  for (const ZxFile* f : selectFiles(source.container, patterns, false, unmatched)) {
    if (markDeleted(image, static_cast<uint8_t>(f->index))) outcome.did();
    else outcome.failWrite(source.path + ": " + displayName(*f) + " could not be marked deleted");
  }
  for (const std::string& p : unmatched) outcome.refuse(source.path + ": no file matches " + p);
  if (args.has("--pack") && !packImage(image)) outcome.failWrite(source.path + ": the pack did not complete");
  if (outcome.anyDone() || args.has("--pack")) replaceImage(source.path, drive, outcome);
  return outcome.exitCode();
}

int runPack(const Args& args) {
  ScratchDrive drive;
  Source source;
  std::string image;
  if (int code = openWorkImage(args.positional[0], drive, image, source); code != exitDone) return code;
  Outcome outcome;
  if (!packImage(image)) {
    outcome.failWrite(source.path + ": the pack did not complete");
    return outcome.exitCode();
  }
  replaceImage(source.path, drive, outcome);
  return outcome.exitCode();
}

}  // namespace tool
