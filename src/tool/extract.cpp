#include "tool/extract.h"

#include "containers/diskfile.h"
#include "containers/hobetafile.h"
#include "containers/tap.h"
#include "tool/names.h"
#include "tool/outputs.h"
#include "zxformats/hobeta.h"

namespace tool {

bool hostFileOf(const Source& source, const ZxFile& file, FileForm form, HostFile& out, std::string& why) {
  Format format = source.container.format;
  bool tape = format == Format::tap || format == Format::tzx || format == Format::pzx;
  if (form == FileForm::plus3) {
    if (format != Format::dsk) {
      why = displayName(file) + ": only the files of a +3 disk keep a PLUS3DOS header";
      return false;
    }
    // The file as the disk holds it: its header, when it has one, before its bytes.
    ZxFile whole = file;
    whole.dataOffset -= file.headerSize;
    whole.dataSize += file.headerSize;
    out.name = hostFileName(displayName(file));
    out.bytes = sourceFileBytes(source, whole);
    return true;
  }
  if (form == FileForm::raw && keepsTapeFields(format)) {
    // A tape block's bytes are the file, as are those of a disk that keeps tape headers; a
    // TR-DOS file's sectors carry padding.
    out.name = hostFileName(displayName(file));
    out.bytes = sourceFileBytes(source, file);
    return true;
  }
  if (form == FileForm::tap && keepsTapeFields(format) && !tape) {
    // A disk file with a tape header's fields: that header, then its bytes as one block.
    if (file.headerSize == 0) {
      why = displayName(file) + ": has no file header to make a tape header of";
      return false;
    }
    TapeFile one;
    // A CP/M name keeps its extension as far as ten characters go.
    one.name10 = file.extension.empty() ? file.nameBytes : displayName(file);
    one.name10.resize(10, ' ');
    one.tapeType = file.tapeType;
    one.param1 = file.tapeParam1;
    one.param2 = file.tapeParam2;
    one.data = sourceFileBytes(source, file);
    out.name = hostFileName(displayName(file)) + ".tap";
    out.bytes = writeTap({one});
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
    case FileForm::plus3: break;
  }
  return true;
}

}  // namespace tool
