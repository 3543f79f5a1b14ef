/*
 * Turns the command line's source path and optional name into one loaded file for a viewer, or
 * into a message and an exit code. A source that opens as a container goes through the selection,
 * then a narrowing to programs, and must end with exactly one file. A readable file of unknown
 * format, with no selection, skips that and is wrapped as a bare file. Both routes end in load,
 * the one place that fills the caller's ViewedFile, so a refusal leaves it untouched.
 */
#include "tool/viewedfile.h"

#include <algorithm>

#include "containers/diskfile.h"
#include "tool/names.h"
#include "tool/rawfile.h"
#include "tool/selection.h"

namespace tool {

namespace {

// Copies no more than the smaller of the two sizes. The buffer must not be resized here, because
// file.data points into it.
void load(const SectorFile& from, ViewedFile& out) {
  out.file.header = from.header;
  out.file.sectorCount = from.sectorCount;
  std::copy_n(from.sectors.begin(), std::min(from.sectors.size(), out.buffer.size()), out.buffer.begin());
}

}  // namespace

int openViewedFile(const Args& args, uint8_t rawType, ViewedFile& out) {
  // The caller must supply at least one positional argument: this reads it before the count is
  // tested.
  const std::string& path = args.positional[0];
  if (args.positional.size() > 2) {
    complain(path + ": one NAME at most");
    return exitUsage;
  }
  Selection selection;
  std::string why;
  if (!readSelection(args, 1, selection, why)) {
    complain(why);
    return exitUsage;
  }
  Source source;
  bool ok = openSource(path, source, false, why);
  SectorFile file;
  if (!ok && source.readable && source.container.result == ReadResult::unknown && selection.empty()) {
    RawFields fields;
    fields.type = rawType;
    fields.typeGiven = true;
    // Passes on at most 65,280 bytes, which is 255 sectors of 256 bytes.
    std::vector<uint8_t> bytes(source.bytes.begin(), source.bytes.begin() + std::min<size_t>(source.bytes.size(), 255 * 256));
    rawSectorFile(path, std::move(bytes), fields, file, why);
    // A bare file's length is all of it, up to what a length field holds.
    file.header.length = static_cast<uint16_t>(std::min<uint64_t>(source.bytes.size(), 0xFFFF));
    if (rawType == 'B') file.header.start = file.header.length;
    load(file, out);
    return exitDone;
  }
  if (!ok) {
    complain(why);
    return exitUnreadable;
  }
  std::vector<std::string> unmatched;
  std::vector<const ZxFile*> files = selectedFiles(source.container, selection, unmatched);
  if (!unmatched.empty()) {
    complain(path + ": no file matches " + unmatched[0]);
    return exitPartly;
  }
  if (files.empty()) {
    // Nothing to choose from: an empty tape or disk.
    complain(path + (rawType == 'B' ? ": holds no program" : ": holds no files"));
    return exitPartly;
  }
  // Counted before the filter, since the refusal below reports all the files: three files without
  // a program give "holds 3 files and no program".
  size_t held = files.size();
  // A lone file skips the filter and is passed on whatever its type.
  if (files.size() > 1 && selection.empty() && rawType == 'B') {
    // With no NAME, basic lists the one program among the files.
    std::erase_if(files, [](const ZxFile* f) { return f->type != 'B'; });
  }
  if (files.empty()) {
    complain(path + ": holds " + std::to_string(held) + " files and no program; name one");
    return exitUsage;
  }
  if (files.size() != 1) {
    std::string count = std::to_string(files.size());
    complain(path + (selection.empty() ? ": holds " + count + " files; name one" : ": " + count + " files match") +
             "; --index picks one by the index ls -l shows");
    return exitUsage;
  }
  if (!diskFileOf(source.bytes, source.container, *files[0], file)) {
    complain(path + ": " + displayName(*files[0]) + " is larger than a TR-DOS file can be");
    return exitUnreadable;
  }
  load(file, out);
  return exitDone;
}

}  // namespace tool
