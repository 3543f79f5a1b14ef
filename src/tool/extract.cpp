#include "tool/extract.h"

#include "containers/diskfile.h"
#include "containers/hobetafile.h"
#include "containers/tap.h"
#include "tool/names.h"
#include "tool/outputs.h"
#include "zxformats/hobeta.h"

namespace tool {

bool hostFileOf(const Source& source, const ZxFile& file, FileForm form, HostFile& out, std::string& why) {
  bool tape = source.container.format == Format::tap || source.container.format == Format::tzx;
  if (form == FileForm::raw && tape) {
    // A tape block's bytes are the file; a disk file's sectors carry padding.
    out.name = hostFileName(displayName(file));
    out.bytes = sourceFileBytes(source, file);
    return true;
  }
  if (form == FileForm::tap && tape) {
    // A tape file keeps its own blocks: its ten-character name, its flag, a headerless block.
    Container one;
    one.files = {file};
    out.name = hostFileName(displayName(file)) + ".tap";
    out.bytes = tapOfTape(source.bytes, one);
    return true;
  }
  SectorFile disk;
  if (!diskFileOf(source.bytes, source.container, file, disk)) {
    why = displayName(file) + ": larger than a TR-DOS file can be";
    return false;
  }
  switch (form) {
    case FileForm::hobeta:
      out.name = makeHobetaName(disk.header.name, disk.header.type);
      out.bytes = hobetaFileBytes(disk.header, disk.sectorCount, disk.sectors);
      break;
    case FileForm::raw:
      out.name = hostFileName(displayName(file));
      out.bytes = diskFileBytes(disk);
      // A length of 0 over sectors is no length: parts that a program loads sector by sector
      // are saved so. Their bytes are the sectors, which the Hobeta form keeps too.
      if (out.bytes.empty()) out.bytes = disk.sectors;
      break;
    case FileForm::tap:
      out.name = hostFileName(displayName(file)) + ".tap";
      out.bytes = writeTap({tapeFileOf(disk)});
      break;
  }
  return true;
}

}  // namespace tool
