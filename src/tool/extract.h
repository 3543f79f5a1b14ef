#pragma once
// One file of a container in the form a host file takes: a Hobeta file (as the panels'
// extract writes it), its bare bytes (as many as its length says, or all its sectors when
// that is 0), a tape of its header and data, or a +3 disk's file as the disk holds it, its
// PLUS3DOS header kept.
#include <string>
#include <vector>

#include "tool/source.h"

namespace tool {

enum class FileForm { hobeta, raw, tap, plus3 };

struct HostFile {
  std::string name;  // as the panels name a Hobeta file; name.T; name.T.tap
  std::vector<uint8_t> bytes;
};

// False, with the reason, for a file larger than 255 sectors in a form that needs sectors,
// a disk file with no tape header as a tape, and plus3 for a file of any other container.
bool hostFileOf(const Source& source, const ZxFile& file, FileForm form, HostFile& out, std::string& why);

}  // namespace tool
