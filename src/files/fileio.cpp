/*
 * Turns the DOS handle calls into all-or-nothing results. The calls that take an offset seek from
 * the start of the file and then use the sequential ones, so readNext or writeNext can carry on
 * from there.
 */
#include "files/fileio.h"

#include <cstring>

#include "platform/machine.h"

namespace fileio {

using platform::dos::Handle;
using platform::dos::SeekOrigin;

namespace {
// Succeeds only when DOS reports landing exactly on offset.
bool seekTo(Handle handle, uint32_t offset) {
  uint32_t position = 0;
  return platform::machine().dos.seek(handle, static_cast<int32_t>(offset), SeekOrigin::start, position) &&
         position == offset;
}
}  // namespace

bool openExisting(std::string_view path, Handle& handle) {
  return platform::machine().dos.open(path, platform::dos::OpenMode::readWrite, handle);
}

bool readNext(Handle handle, void* buffer, uint32_t count) {
  uint32_t done = 0;
  bool ok = platform::machine().dos.read(handle, buffer, count, done);
  // After a failed read the reported count is ignored and the whole buffer is zeroed.
  if (!ok) done = 0;
  if (done < count) std::memset(static_cast<uint8_t*>(buffer) + done, 0, count - done);
  return ok && done == count;
}

bool writeNext(Handle handle, const void* data, uint32_t count) {
  if (count == 0) return true;  // a DOS write of nothing would cut the file here
  uint32_t done = 0;
  return platform::machine().dos.write(handle, data, count, done) && done == count;
}

bool readAt(Handle handle, uint32_t offset, void* buffer, uint32_t count) {
  if (!seekTo(handle, offset)) {
    std::memset(buffer, 0, count);
    return false;
  }
  return readNext(handle, buffer, count);
}

bool writeAt(Handle handle, uint32_t offset, const void* data, uint32_t count) {
  return seekTo(handle, offset) && writeNext(handle, data, count);
}

bool truncateTo(Handle handle, uint32_t size) {
  uint32_t done = 0;
  // Calls the DOS write directly, since writeNext skips the empty write that cuts the file at the
  // current position.
  return seekTo(handle, size) && platform::machine().dos.write(handle, nullptr, 0, done);
}

}  // namespace fileio
