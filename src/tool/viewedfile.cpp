#include "tool/viewedfile.h"

#include <algorithm>

#include "containers/diskfile.h"
#include "tool/names.h"
#include "tool/rawfile.h"
#include "tool/source.h"

namespace tool {

namespace {

void load(const SectorFile& from, ViewedFile& out) {
  out.file.header = from.header;
  out.file.sectorCount = from.sectorCount;
  std::copy_n(from.sectors.begin(), std::min(from.sectors.size(), out.buffer.size()), out.buffer.begin());
}

}  // namespace

int openViewedFile(const Args& args, uint8_t rawType, ViewedFile& out) {
  const std::string& path = args.positional[0];
  if (args.positional.size() > 2) {
    complain(path + ": one NAME at most");
    return exitUsage;
  }
  Source source;
  std::string why;
  bool ok = openSource(path, source, false, why);
  SectorFile file;
  if (!ok && source.readable && source.container.result == ReadResult::unknown && args.positional.size() == 1) {
    RawFields fields;
    fields.type = rawType;
    fields.typeGiven = true;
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
  std::vector<std::string> patterns(args.positional.begin() + 1, args.positional.end());
  std::vector<std::string> unmatched;
  std::vector<const ZxFile*> files = selectFiles(source.container, patterns, false, unmatched);
  if (files.empty() && !patterns.empty()) {
    complain(path + ": no file matches " + patterns[0]);
    return exitPartly;
  }
  if (files.size() > 1 && patterns.empty() && rawType == 'B') {
    // With no NAME, basic lists the one program among the files.
    std::erase_if(files, [](const ZxFile* f) { return f->type != 'B'; });
  }
  if (files.size() != 1) {
    complain(path + ": holds " + std::to_string(files.size()) + " files" + (patterns.empty() ? "; name one" : " of that name; name one of them"));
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
