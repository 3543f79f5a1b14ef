// File handles and names: open, create, read, write, seek, size, commit, close, erase,
// rename. Only regular files are ever opened: every open looks at the entry first and
// checks the opened descriptor again, so a FIFO or device is never waited on.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/dos/dosimpl.h"
#include "platform/dos/names.h"

namespace platform::dos {

namespace {

int accessFlags(OpenMode mode) {
  switch (mode) {
    case OpenMode::read: return O_RDONLY;
    case OpenMode::write: return O_WRONLY;
    case OpenMode::readWrite: break;
  }
  return O_RDWR;
}

// The DOS read-only attribute: the owner may not write the file. Root's bypass does not
// count, so a read-only file refuses writing also to root.
bool ownerMayWrite(const struct stat& status) { return (status.st_mode & S_IWUSR) != 0; }

// An existing regular file that may be opened or changed as asked.
uint16_t checkExisting(const HostEntry& entry, bool forWriting) {
  if (!entry.exists) return errFileNotFound;
  if (entry.isDirectory) return errAccessDenied;
  struct stat status {};
  if (stat(entry.path().c_str(), &status) != 0) return errorFromErrno(errno, errFileNotFound);
  if (!S_ISREG(status.st_mode)) return errFileNotFound;
  if (forWriting && !ownerMayWrite(status)) return errAccessDenied;
  return errNone;
}

bool succeeded(uint16_t error, uint16_t& lastError) {
  if (error != errNone) lastError = error;
  return error == errNone;
}

// The host path that a file written under entry goes to: an existing file keeps its own
// host name, a new one takes the name with the case it was given.
uint16_t writableTarget(const HostEntry& entry, std::string& path) {
  if (entry.exists) {
    path = entry.path();
    return checkExisting(entry, true);
  }
  std::string name = newFileName(entry.nameAsGiven);
  if (name.empty()) return errPathNotFound;
  path = joinHostPath(entry.directory, name);
  return errNone;
}

bool fullDiskError(int error) { return error == ENOSPC || error == EDQUOT || error == EFBIG; }

}  // namespace

uint16_t Dos::Impl::openHandle(const std::string& path, int flags, Handle& handle) {
  auto slot = std::find_if(files.begin(), files.end(), [](const OpenFile& f) { return f.fd < 0; });
  if (slot == files.end()) return errTooManyOpenFiles;
  int fd = ::open(path.c_str(), flags | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666);
  if (fd < 0) return errorFromErrno(errno, errAccessDenied);
  // The entry was a regular file when it was looked at; make sure it still is.
  struct stat status {};
  if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    ::close(fd);
    return errFileNotFound;
  }
  *slot = OpenFile{fd, 0};
  handle = static_cast<Handle>(firstFileHandle + (slot - files.begin()));
  return errNone;
}

bool Dos::open(std::string_view path, OpenMode mode, Handle& handle) {
  HostEntry entry;
  uint16_t error = impl_->locate(path, entry);
  if (error == errNone) error = checkExisting(entry, mode != OpenMode::read);
  if (error == errNone) error = impl_->openHandle(entry.path(), accessFlags(mode), handle);
  return succeeded(error, lastError_);
}

bool Dos::create(std::string_view path, Handle& handle) {
  HostEntry entry;
  std::string target;
  uint16_t error = impl_->locate(path, entry);
  if (error == errNone) error = writableTarget(entry, target);
  // O_EXCL for a new name: a dangling link or a FIFO of that name is neither followed nor reused.
  if (error == errNone) error = impl_->openHandle(target, O_RDWR | (entry.exists ? O_TRUNC : O_CREAT | O_EXCL), handle);
  if (error == errNone && !entry.exists)
    impl_->directories.added(entry.directory, newFileName(entry.nameAsGiven), false);
  else if (error != errNone)
    impl_->directories.unsure(entry.directory);
  return succeeded(error, lastError_);
}

bool Dos::read(Handle handle, void* buffer, uint32_t count, uint32_t& done) {
  done = 0;
  OpenFile* file = impl_->file(handle);
  if (file == nullptr) {
    lastError_ = errInvalidHandle;
    return false;
  }
  auto* bytes = static_cast<uint8_t*>(buffer);
  while (done < count) {
    ssize_t n = pread(file->fd, bytes + done, count - done, file->position + done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      if (done > 0) break;
      lastError_ = errorFromErrno(errno, errReadFault);
      return false;
    }
    if (n == 0) break;
    done += static_cast<uint32_t>(n);
  }
  file->position += done;
  return true;
}

bool Dos::write(Handle handle, const void* buffer, uint32_t count, uint32_t& done) {
  done = 0;
  OpenFile* file = impl_->file(handle);
  if (file == nullptr) {
    lastError_ = errInvalidHandle;
    return false;
  }
  int64_t allowed = count;
  bool faulted = false;
  if (faultsOn_) {
    faulted = ++faults_.writesSeen == faults_.failWriteNumber;
    if (faulted) allowed = 0;
    if (faults_.failAfterBytes >= 0)
      allowed = std::min(allowed, std::max<int64_t>(0, faults_.failAfterBytes - faults_.bytesWritten));
  }
  if (count == 0) {
    // A write of nothing sets the file's length to the position, as DOS does.
    // A planned fault refuses it as a full disk would refuse to extend the file.
    if (faulted || ftruncate(file->fd, file->position) != 0) {
      lastError_ = faulted ? errDiskFull : errorFromErrno(errno, errWriteFault);
      return false;
    }
    return true;
  }
  // Files never grow beyond what a signed 32-bit size can tell.
  allowed = std::min(allowed, std::max<int64_t>(0, largestFileSize - file->position));
  const auto* bytes = static_cast<const uint8_t*>(buffer);
  while (done < allowed) {
    ssize_t n = pwrite(file->fd, bytes + done, static_cast<size_t>(allowed - done), file->position + done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (fullDiskError(errno) || done > 0)) break;
    if (n < 0) {
      lastError_ = errorFromErrno(errno, errWriteFault);
      return false;
    }
    if (n == 0) break;
    done += static_cast<uint32_t>(n);
  }
  file->position += done;
  if (faultsOn_) faults_.bytesWritten += done;
  // A full disk is no error for DOS: the caller sees fewer bytes written.
  if (done < count) lastError_ = errDiskFull;
  return true;
}

bool Dos::seek(Handle handle, int32_t offset, SeekOrigin origin, uint32_t& position) {
  OpenFile* file = impl_->file(handle);
  if (file == nullptr) {
    lastError_ = errInvalidHandle;
    return false;
  }
  int64_t base = 0;
  if (origin == SeekOrigin::current) base = file->position;
  if (origin == SeekOrigin::end) {
    struct stat status {};
    if (fstat(file->fd, &status) != 0) {
      lastError_ = errorFromErrno(errno, errReadFault);
      return false;
    }
    base = status.st_size;
  }
  int64_t target = base + offset;
  if (target < 0 || target > largestFileSize) {
    lastError_ = errAccessDenied;
    return false;
  }
  file->position = target;
  position = static_cast<uint32_t>(target);
  return true;
}

bool Dos::fileSize(Handle handle, int32_t& size) {
  OpenFile* file = impl_->file(handle);
  struct stat status {};
  if (file == nullptr || fstat(file->fd, &status) != 0) {
    lastError_ = file == nullptr ? errInvalidHandle : errorFromErrno(errno, errReadFault);
    return false;
  }
  size = static_cast<int32_t>(std::min<int64_t>(status.st_size, largestFileSize));
  return true;
}

bool Dos::commit(Handle handle) {
  OpenFile* file = impl_->file(handle);
  if (file == nullptr) {
    lastError_ = errInvalidHandle;
    return false;
  }
  if (fsync(file->fd) != 0 && errno != EINVAL && errno != EROFS) {
    lastError_ = fullDiskError(errno) ? errDiskFull : errWriteFault;
    return false;
  }
  return true;
}

bool Dos::close(Handle handle) {
  OpenFile* file = impl_->file(handle);
  if (file == nullptr) {
    lastError_ = errInvalidHandle;
    return false;
  }
  int result = ::close(file->fd);
  int error = errno;
  *file = OpenFile{};
  // A network filesystem may report a failed write only now.
  if (result != 0 && error != EINTR) {
    lastError_ = fullDiskError(error) ? errDiskFull : errWriteFault;
    return false;
  }
  return true;
}

bool Dos::erase(std::string_view path) {
  HostEntry entry;
  uint16_t error = impl_->locate(path, entry);
  if (error == errNone) error = checkExisting(entry, true);
  if (error == errNone && unlink(entry.path().c_str()) != 0) error = errorFromErrno(errno, errAccessDenied);
  if (error == errNone)
    impl_->directories.removed(entry.directory, entry.hostName);
  else
    impl_->directories.unsure(entry.directory);
  return succeeded(error, lastError_);
}

bool Dos::rename(std::string_view from, std::string_view to) {
  HostEntry source;
  HostEntry target;
  std::string targetPath;
  uint16_t error = impl_->locate(from, source);
  if (error == errNone) error = checkExisting(source, false);
  if (error == errNone) error = impl_->locate(to, target);
  // An existing target is replaced only when it is a writable file.
  if (error == errNone) error = writableTarget(target, targetPath);
  // A new name must not replace what DOS does not see there (a FIFO, a dangling link).
  struct stat hidden {};
  if (error == errNone && !target.exists && lstat(targetPath.c_str(), &hidden) == 0) error = errAccessDenied;
  if (error == errNone && ::rename(source.path().c_str(), targetPath.c_str()) != 0)
    error = errorFromErrno(errno, errAccessDenied);
  if (error != errNone) {
    impl_->directories.unsure(source.directory);
    impl_->directories.unsure(target.directory);
  } else if (source.path() != targetPath) {
    // A replaced target keeps its name; the source's name goes with its old host name.
    impl_->directories.moved(source.directory, source.hostName, target.directory,
                             target.exists ? target.hostName : newFileName(target.nameAsGiven), target.exists);
  }
  return succeeded(error, lastError_);
}

bool Dos::sameFile(std::string_view a, std::string_view b) const {
  HostEntry first;
  HostEntry second;
  struct stat one {};
  struct stat two {};
  return impl_->locate(a, first) == errNone && first.exists && impl_->locate(b, second) == errNone &&
         second.exists && stat(first.path().c_str(), &one) == 0 && stat(second.path().c_str(), &two) == 0 &&
         one.st_dev == two.st_dev && one.st_ino == two.st_ino;
}

}  // namespace platform::dos
