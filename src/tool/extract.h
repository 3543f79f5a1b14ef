#pragma once
// One file of a container in the form a host file takes: a Hobeta file (as the panels'
// extract writes it), its bare bytes (as many as its length says, or all its sectors when
// that is 0), or a tape of its header and data.
#include <string>
#include <vector>

#include "tool/source.h"

namespace tool {

enum class FileForm { hobeta, raw, tap };

struct HostFile {
  std::string name;  // as the panels name a Hobeta file; name.T; name.T.tap
  std::vector<uint8_t> bytes;
};

// False, with the reason, for a file larger than 255 sectors in a form that needs sectors.
bool hostFileOf(const Source& source, const ZxFile& file, FileForm form, HostFile& out, std::string& why);

}  // namespace tool
