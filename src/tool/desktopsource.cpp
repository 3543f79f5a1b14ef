#include "tool/desktopsource.h"

#include "containers/identify.h"
#include "tool/hostfiles.h"

namespace tool {

bool openShownSource(const std::string& path, Source& source, std::string& why) {
  source.path = path;
  if (!isRegularFile(path)) {
    why = path + (pathExists(path) ? ": not a regular file" : ": no such file");
    return false;
  }
  if (!readFilePrefix(path, largestShownFile + 1, source.bytes, source.size, why)) return false;
  if (source.size > largestShownFile) {
    why = path + ": too large for a Spectrum file";
    return false;
  }
  source.readable = true;
  source.container = readContainer(source.bytes, guessFormat(source.bytes, source.size, path));
  switch (source.container.result) {
    case ReadResult::ok: return true;
    case ReadResult::unknown: why = path + ": not a format velmora-tool knows"; return false;
    case ReadResult::damaged:
      why = path + ": damaged " + std::string(formatName(source.container.format)) + ": " + source.container.problem;
      return false;
  }
  return false;
}

}  // namespace tool
