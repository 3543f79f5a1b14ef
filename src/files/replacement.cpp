#include "files/replacement.h"


#include <algorithm>
#include <vector>

#include "platform/machine.h"
#include "platform/pendingtemporary.h"
#include "files/endingsignals.h"
#include "files/fileio.h"

namespace dos = platform::dos;

namespace {

constexpr uint8_t everyEntry = dos::attrHidden | dos::attrSystem | dos::attrDirectory;
constexpr uint32_t moveBlockSize = 65536;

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

// Copies count bytes from one open file to another, block by block.
bool moveBytes(dos::Handle from, uint32_t fromOffset, dos::Handle to, uint32_t toOffset, uint32_t count) {
  std::vector<uint8_t> block(std::min(count, moveBlockSize));
  for (uint32_t done = 0; done < count;) {
    uint32_t n = std::min(count - done, moveBlockSize);
    if (!fileio::readAt(from, fromOffset + done, block.data(), n) ||
        !fileio::writeAt(to, toOffset + done, block.data(), n))
      return false;
    done += n;
  }
  return true;
}

// Writes the temporary's content over the target where it is, so that the file keeps its
// inode, and with it its links, owner and mode. The target's old content goes to the end
// of the temporary first; a write over the target that fails puts it back from there.
// A target that grows takes its new tail first: a disk too full for the new size then
// fails before any old byte is touched, and the bytes written over after that need no room.
// oldContentKept tells of a failed write over that could not put the old content back:
// the temporary then holds the only whole copy of it.
bool writeOver(Replacement& file) {
  auto& machineDos = platform::machine().dos;
  dos::Handle target = 0;
  if (!fileio::openExisting(file.target, target)) return false;
  int32_t newSize = 0;
  int32_t oldSize = 0;
  bool ok = machineDos.fileSize(file.handle, newSize) && machineDos.fileSize(target, oldSize);
  uint32_t kept = static_cast<uint32_t>(newSize);
  uint32_t old = static_cast<uint32_t>(oldSize);
  ok = ok && moveBytes(target, 0, file.handle, kept, old) && machineDos.commit(file.handle);
  EndingSignalsHeld held;
  // From here the temporary may come to hold the only whole copy of the old content.
  platform::clearPendingTemporary();
  if (ok && kept > old && !moveBytes(file.handle, old, target, old, kept - old)) {
    fileio::truncateTo(target, old);
    ok = false;
  } else if (ok) {
    ok = moveBytes(file.handle, 0, target, 0, std::min(kept, old)) && fileio::truncateTo(target, kept) &&
         machineDos.commit(target);
    if (!ok)
      file.oldContentKept = !(moveBytes(file.handle, kept, target, 0, old) && fileio::truncateTo(target, old) &&
                         machineDos.commit(target));
  }
  return machineDos.close(target) && ok;
}

}  // namespace

bool beginReplacement(std::string_view target, Replacement& file) {
  std::string_view directory = directoryOf(target);
  std::string_view name = target.substr(directory.size());
  if (name.empty() || name.find_first_of("*?") != std::string_view::npos) return false;
  uint8_t attribute = 0;
  file.replacing = findEntry(target, attribute);
  if (file.replacing && (attribute & (dos::attrReadOnly | dos::attrDirectory))) return false;
  if (file.replacing && !hostfile::identityOf(target, file.original)) return false;

  // A name that nothing in the directory uses yet, also nothing DOS does not list, so that
  // no entry of the user's is touched.
  for (size_t n = 0; n < temporaryNames; ++n) {
    std::string temporary = std::string(directory) + temporaryName(n);
    if (findEntry(temporary, attribute) || hostfile::entryExists(temporary)) continue;
    if (!platform::machine().dos.create(temporary, file.handle)) return false;
    if (auto host = platform::machine().dos.hostPath(temporary)) platform::setPendingTemporary(host->c_str());
    // The temporary comes to hold the new content, and for a write over the old one too:
    // it is open to no one that the file it replaces, or the copy it becomes, is closed to.
    if (file.replacing) hostfile::givePermissions(temporary, file.original);
    else if (!file.modeSource.empty()) hostfile::takeModeWhileWritten(temporary, file.modeSource);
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
  // A replaced file is flushed first, so that no crash can leave less than the old file
  // or the whole new one.
  ok = ok && (!file.replacing || dos.commit(file.handle));
  // Where the temporary cannot become the same file as the old one, it is copied over it.
  bool inPlace = ok && file.replacing &&
                 (file.original.linked || !hostfile::giveIdentity(file.temporary, file.original));
  file.oldContentKept = false;
  if (inPlace) ok = writeOver(file);
  ok = dos.close(file.handle) && ok;
  if (ok && !inPlace) ok = dos.rename(file.temporary, file.target);
  if ((!ok || inPlace) && !file.oldContentKept) dos.erase(file.temporary);
  platform::clearPendingTemporary();
  // Only once in place: a mode without the owner's write bit would keep a failed
  // temporary from being erased.
  if (ok && !file.replacing && !file.modeSource.empty()) hostfile::takeModeOf(file.target, file.modeSource);
  return ok;
}
