#include "files/replacement.h"

#include <cstdio>

#include "platform/machine.h"
#include "files/fileio.h"

namespace dos = platform::dos;

namespace {

constexpr uint8_t everyEntry = dos::attrHidden | dos::attrSystem | dos::attrDirectory;
constexpr int temporaryNames = 100;

// The attribute of the file or directory that path names; false when there is none.
bool findEntry(std::string_view path, uint8_t& attribute) {
  dos::FindState state;
  dos::FindResult result;
  if (!platform::machine().dos.findFirst(path, everyEntry, state, result)) return false;
  attribute = result.attribute;
  return true;
}

// The directory part of a DOS path: up to its last backslash, or the drive ("C:"), or nothing.
std::string_view directoryOf(std::string_view path) {
  size_t end = path.find_last_of("\\:");
  return end == std::string_view::npos ? std::string_view() : path.substr(0, end + 1);
}

}  // namespace

bool beginReplacement(std::string_view target, Replacement& file) {
  std::string_view directory = directoryOf(target);
  std::string_view name = target.substr(directory.size());
  if (name.empty() || name.find_first_of("*?") != std::string_view::npos) return false;
  uint8_t attribute = 0;
  file.replacing = findEntry(target, attribute);
  if (file.replacing && (attribute & (dos::attrReadOnly | dos::attrDirectory))) return false;

  // A name that nothing in the directory uses yet, so that no file of the user's is touched.
  for (int n = 0; n < temporaryNames; ++n) {
    char temporaryName[16];
    std::snprintf(temporaryName, sizeof temporaryName, "Velmora!.$%02d", n);
    std::string temporary = std::string(directory) + temporaryName;
    if (findEntry(temporary, attribute)) continue;
    if (!platform::machine().dos.create(temporary, file.handle)) return false;
    file.target = std::string(target);
    file.temporary = std::move(temporary);
    return true;
  }
  return false;
}

bool writeReplacement(Replacement& file, const void* data, uint32_t count) {
  return fileio::writeNext(file.handle, data, count);
}

bool finishReplacement(Replacement& file, bool ok) {
  auto& dos = platform::machine().dos;
  ok = ok && (!file.replacing || dos.commit(file.handle));
  ok = dos.close(file.handle) && ok;
  ok = ok && dos.rename(file.temporary, file.target);
  if (!ok) dos.erase(file.temporary);
  return ok;
}
