// File handles and names: open, create, read, write, seek, size, commit, close, erase,
// rename. Only regular files are ever opened: every open looks at the entry first and
// checks the opened descriptor again, so a FIFO or device is never waited on.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <vector>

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

// How the presenter, if any, shows an existing file.
Presentation presentationOf(PresentedFiles* presented, const HostEntry& entry, const struct stat& status) {
  if (presented == nullptr) return {};
  return presented->look(HostFileRef{-1, entry.directory, entry.hostName, status});
}

// An existing regular file that may be opened or changed as asked; status and shown tell of
// it. A presented file whose bytes may not be written is opened all the same (its handle
// refuses the writes), and may be renamed or erased as the host file it is.
uint16_t checkExisting(PresentedFiles* presented, const HostEntry& entry, bool forWriting, struct stat& status,
                       Presentation& shown) {
  if (!entry.exists) return errFileNotFound;
  if (entry.isDirectory) return errAccessDenied;
  if (stat(entry.path().c_str(), &status) != 0) return errorFromErrno(errno, errFileNotFound);
  if (!S_ISREG(status.st_mode)) return errFileNotFound;
  shown = presentationOf(presented, entry, status);
  if (forWriting && !ownerMayWrite(status)) return errAccessDenied;
  return errNone;
}

uint16_t checkExisting(PresentedFiles* presented, const HostEntry& entry, bool forWriting) {
  struct stat status {};
  Presentation shown;
  return checkExisting(presented, entry, forWriting, status, shown);
}

bool succeeded(uint16_t error, uint16_t& lastError) {
  if (error != errNone) lastError = error;
  return error == errNone;
}

// The host path that a file written under entry goes to: an existing file keeps its own
// host name, a new one takes the name with the case it was given.
uint16_t writableTarget(PresentedFiles* presented, const HostEntry& entry, std::string& path) {
  if (entry.exists) {
    path = entry.path();
    return checkExisting(presented, entry, true);
  }
  std::string name = newFileName(entry.nameAsGiven);
  if (name.empty()) return errPathNotFound;
  path = joinHostPath(entry.directory, name);
  return errNone;
}

bool fullDiskError(int error) { return error == ENOSPC || error == EDQUOT || error == EFBIG; }

// The whole of a host file no larger than limit; false for a larger one or when it cannot be read.
bool readHostFile(const std::string& path, uint32_t limit, std::vector<uint8_t>& bytes) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return false;
  bytes.resize(size_t{limit} + 1);
  bytes.resize(readFully(fd, 0, bytes.data(), limit + 1));
  ::close(fd);
  return bytes.size() <= limit;
}

// The most a presented file grows to when written: a whole disk image.
constexpr size_t presentedLimit = 655'360;

// A write to a presented file's bytes in memory, as write does it to a file: allowed
// bytes of count go, a write of nothing sets the length; the DOS error, or errNone.
uint16_t writePresented(OpenFile& file, const void* buffer, uint32_t count, int64_t allowed, bool faulted,
                        uint32_t& done) {
  std::vector<uint8_t>& shown = file.presented->bytes;
  if (!file.presented->writable) return errAccessDenied;
  auto limit = static_cast<int64_t>(std::max(presentedLimit, shown.size()));
  if (count == 0) {
    if (faulted || file.position > limit) return errDiskFull;
    if (shown.size() != static_cast<size_t>(file.position)) {
      shown.resize(static_cast<size_t>(file.position));
      file.presented->dirty = true;
    }
    return errNone;
  }
  done = static_cast<uint32_t>(std::clamp<int64_t>(std::min(allowed, limit - file.position), 0, count));
  if (done > 0) {
    auto end = static_cast<size_t>(file.position + done);
    if (shown.size() < end) shown.resize(end);
    std::copy_n(static_cast<const uint8_t*>(buffer), done, shown.begin() + file.position);
    file.presented->dirty = true;
  }
  file.position += done;
  return errNone;
}

}  // namespace

uint32_t readFully(int fd, uint64_t offset, uint8_t* bytes, uint32_t count) {
  uint32_t done = 0;
  while (done < count) {
    ssize_t n = pread(fd, bytes + done, count - done, static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<uint32_t>(n);
  }
  return done;
}

uint16_t Dos::Impl::takeBack(PresentedOpen& file) {
  if (!file.dirty) return errNone;
  if (uint16_t error = presented->takeBack(file.path, file.takenFrom, file.bytes)) return error;
  file.dirty = false;
  // Written again later, the file is compared with what it is now.
  stat(file.path.c_str(), &file.takenFrom);
  directories.unsure(file.directory);
  return errNone;
}

OpenFile* Dos::Impl::freeFile() {
  auto slot = std::find_if(files.begin(), files.end(), [](const OpenFile& f) { return !f.inUse(); });
  return slot == files.end() ? nullptr : &*slot;
}

Handle Dos::Impl::handleOf(const OpenFile& file) const {
  return static_cast<Handle>(firstFileHandle + (&file - files.data()));
}

uint16_t Dos::Impl::openHandle(const std::string& path, int flags, Handle& handle) {
  OpenFile* slot = freeFile();
  if (slot == nullptr) return errTooManyOpenFiles;
  int fd = ::open(path.c_str(), flags | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666);
  if (fd < 0) return errorFromErrno(errno, errAccessDenied);
  // The entry was a regular file when it was looked at; make sure it still is.
  struct stat status {};
  if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    ::close(fd);
    return errFileNotFound;
  }
  *slot = OpenFile{fd, 0, nullptr};
  handle = handleOf(*slot);
  return errNone;
}

uint16_t Dos::Impl::openPresented(const HostEntry& entry, const struct stat& status, bool writable, Handle& handle) {
  OpenFile* slot = freeFile();
  if (slot == nullptr) return errTooManyOpenFiles;
  auto opened = std::make_unique<PresentedOpen>();
  opened->directory = entry.directory;
  opened->path = entry.path();
  opened->takenFrom = status;
  opened->writable = writable;
  if (!presented->contents(HostFileRef{-1, entry.directory, entry.hostName, status}, opened->bytes))
    return errReadFault;
  *slot = OpenFile{-1, 0, std::move(opened)};
  handle = handleOf(*slot);
  return errNone;
}

bool Dos::open(std::string_view path, OpenMode mode, Handle& handle) {
  HostEntry entry;
  struct stat status {};
  Presentation shown;
  uint16_t error = impl_->locate(path, entry);
  if (error == errNone) error = checkExisting(impl_->presented, entry, mode != OpenMode::read, status, shown);
  // A presented file's shown bytes, in memory: written back when the handle is committed or closed.
  if (error == errNone && shown.presented)
    return succeeded(impl_->openPresented(entry, status, shown.writable && mode != OpenMode::read, handle), lastError_);
  if (error == errNone) error = impl_->openHandle(entry.path(), accessFlags(mode), handle);
  return succeeded(error, lastError_);
}

bool Dos::create(std::string_view path, Handle& handle) {
  HostEntry entry;
  std::string target;
  uint16_t error = impl_->locate(path, entry);
  if (error == errNone) error = writableTarget(impl_->presented, entry, target);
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
  if (file->presented) {
    const std::vector<uint8_t>& shown = file->presented->bytes;
    int64_t from = std::min<int64_t>(file->position, static_cast<int64_t>(shown.size()));
    done = static_cast<uint32_t>(std::min<int64_t>(count, static_cast<int64_t>(shown.size()) - from));
    std::copy_n(shown.begin() + from, done, bytes);
  }
  while (!file->presented && done < count) {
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
  if (file->presented) {
    uint16_t error = writePresented(*file, buffer, count, allowed, faulted, done);
    if (faultsOn_) faults_.bytesWritten += done;
    if (error == errNone && done < count) lastError_ = errDiskFull;
    return succeeded(error, lastError_);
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
  if (origin == SeekOrigin::end && file->presented) {
    base = static_cast<int64_t>(file->presented->bytes.size());
  } else if (origin == SeekOrigin::end) {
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
  if (file != nullptr && file->presented) {
    size = static_cast<int32_t>(file->presented->bytes.size());
    return true;
  }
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
  if (file->presented) return succeeded(impl_->takeBack(*file->presented), lastError_);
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
  if (file->presented) {
    uint16_t error = impl_->takeBack(*file->presented);
    *file = OpenFile{};
    return succeeded(error, lastError_);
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
  if (error == errNone) error = checkExisting(impl_->presented, entry, true);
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
  if (error == errNone) error = checkExisting(impl_->presented, source, false);
  if (error == errNone) error = impl_->locate(to, target);
  // An existing target is replaced only when it is a writable file.
  if (error == errNone) error = writableTarget(impl_->presented, target, targetPath);
  if (error == errNone && target.exists && source.path() != targetPath && impl_->presented != nullptr)
    if (std::optional<uint16_t> taken = impl_->renameOntoPresented(source, target)) return succeeded(*taken, lastError_);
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
    if (!target.exists && impl_->presented != nullptr && impl_->presented->mayPresent(newFileName(target.nameAsGiven))) {
      impl_->presented->formRenamed(targetPath);
      impl_->directories.unsure(target.directory);
    }
  }
  return succeeded(error, lastError_);
}

std::optional<uint16_t> Dos::Impl::renameOntoPresented(const HostEntry& source, const HostEntry& target) {
  struct stat sourceStatus {};
  struct stat targetStatus {};
  if (stat(source.path().c_str(), &sourceStatus) != 0 || stat(target.path().c_str(), &targetStatus) != 0 ||
      presentationOf(presented, source, sourceStatus).presented ||
      !presentationOf(presented, target, targetStatus).presented)
    return std::nullopt;
  // A file put in place of a presented one (the panels' replacement of an image) is given
  // to it as bytes written to it: the presented file keeps its own form.
  // The file renamed goes first, its bytes held here: it is the temporary of a replacement,
  // and the presenter's own write beside the target takes its place as the one temporary
  // that an ending signal removes. A failed write leaves the target as it was all the same.
  PresentedOpen written{{}, target.directory, target.path(), targetStatus, true, true};
  if (!readHostFile(source.path(), presentedLimit, written.bytes)) return std::nullopt;
  if (unlink(source.path().c_str()) == 0) directories.removed(source.directory, source.hostName);
  directories.unsure(source.directory);
  return takeBack(written);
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
