#include "tool/desktopsource.h"

#include "tool/hostfiles.h"

namespace tool {

bool openShownSource(const std::string& path, Source& source, std::string& why) {
  source.path = path;
  if (!isRegularFile(path)) {
    why = path + (pathExists(path) ? ": not a regular file" : ": no such file");
    return false;
  }
  if (!readWholeFile(path, spectrumFileBound, source.bytes, why)) return false;
  return identifySource(source, path, why);
}

}  // namespace tool
