#include "files/hostwrite.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "files/hostread.h"
#include "files/endingsignals.h"
#include "files/temporaries.h"
#include "platform/pendingtemporary.h"

namespace {

bool writeAll(int fd, const uint8_t* data, size_t count) {
  while (count > 0) {
    ssize_t n = ::write(fd, data, count);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    count -= static_cast<size_t>(n);
  }
  return true;
}

bool writeAllAt(int fd, std::span<const uint8_t> bytes) {
  return ::lseek(fd, 0, SEEK_SET) == 0 && writeAll(fd, bytes.data(), bytes.size()) &&
         ::ftruncate(fd, static_cast<off_t>(bytes.size())) == 0 && ::fsync(fd) == 0;
}

std::string directoryOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string failure(const std::string& path, int error) { return path + ": " + std::strerror(error ? error : EIO); }

FileStamp stampOf(const struct stat& st) {
  return {static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino), static_cast<int64_t>(st.st_size),
          static_cast<int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec};
}

// Whether path still names the file stamped (always, without a stamp).
bool stillExpected(const std::string& path, const FileStamp* expected) {
  struct stat now {};
  return expected == nullptr || (::stat(path.c_str(), &now) == 0 && stampOf(now) == *expected);
}

constexpr const char* changedMeanwhile = ": changed by another program meanwhile; nothing written";

// A temporary beside path, named as the panels name theirs, and named for the ending
// signals to remove (held meanwhile, so that none comes between); -1 when none could be made.
int openTemporary(const std::string& path, mode_t mode, std::string& temporary) {
  std::string directory = directoryOf(path) + "/";
  EndingSignalsHeld held;
  for (size_t n = 0; n < temporaryNames; ++n) {
    temporary = directory + temporaryName(n);
    int fd = ::open(temporary.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd >= 0) {
      platform::setPendingTemporary(temporary.c_str());
      return fd;
    }
    if (errno != EEXIST) return -1;
  }
  errno = EEXIST;
  return -1;
}

void dropTemporary(const std::string& temporary) {
  EndingSignalsHeld held;
  ::unlink(temporary.c_str());
  platform::clearPendingTemporary();
}

// The file keeps its inode, and with it its links, owner and mode: its old content goes to a
// flushed temporary first, then the new content over it; a write that fails puts the old
// content back, and when even that fails the temporary stays with it.
HostWrite writeOver(const std::string& path, std::span<const uint8_t> bytes, std::string& why,
                    const FileStamp* expected) {
  int target = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
  if (target < 0) return why = failure(path, errno), HostWrite::failed;
  std::vector<uint8_t> old;
  std::string temporary;
  int keep = -1;
  constexpr ReadBound wholeFile{SIZE_MAX - 1, "a file"};  // what is replaced is kept whole
  bool ok = readOpenFile(target, path, wholeFile, old, why) && (keep = openTemporary(path, S_IRUSR | S_IWUSR, temporary)) >= 0 &&
            writeAll(keep, old.data(), old.size()) && ::fsync(keep) == 0;
  int error = errno;
  if (keep >= 0) ::close(keep);
  if (!ok) {
    if (keep >= 0) dropTemporary(temporary);
    ::close(target);
    if (why.empty()) why = failure(path, error);
    return HostWrite::failed;
  }
  if (!stillExpected(path, expected)) {
    dropTemporary(temporary);
    ::close(target);
    why = path + changedMeanwhile;
    return HostWrite::changed;
  }
  bool kept = false;
  {
    EndingSignalsHeld held;
    platform::clearPendingTemporary();  // it may come to hold the only whole copy
    ok = writeAllAt(target, bytes);
    error = errno;
    if (!ok) kept = !writeAllAt(target, old);
  }
  ok = ::close(target) == 0 && ok;
  if (!kept) ::unlink(temporary.c_str());
  if (!ok)
    why = kept ? path + ": damaged by a failed write; its old content is in " + temporary : failure(path, error);
  return ok ? HostWrite::written : HostWrite::failed;
}

// The temporary takes the file's place by a rename, with the file's owner and mode; where
// this process may not give the owner, the file is written over where it is instead.
HostWrite renameOver(const std::string& path, const struct stat& old, std::span<const uint8_t> bytes, std::string& why,
                     const FileStamp* expected) {
  std::string temporary;
  int fd = openTemporary(path, S_IRUSR | S_IWUSR, temporary);
  if (fd < 0) return why = failure(path, errno), HostWrite::failed;
  bool sameOwner = old.st_uid == ::geteuid() && old.st_gid == ::getegid();
  if (!sameOwner && ::fchown(fd, old.st_uid, old.st_gid) != 0) {
    ::close(fd);
    dropTemporary(temporary);
    return writeOver(path, bytes, why, expected);
  }
  bool ok = writeAll(fd, bytes.data(), bytes.size()) && ::fsync(fd) == 0 && ::fchmod(fd, old.st_mode & 07777) == 0;
  int error = errno;
  ok = ::close(fd) == 0 && ok;
  if (ok && !stillExpected(path, expected)) {
    dropTemporary(temporary);
    why = path + changedMeanwhile;
    return HostWrite::changed;
  }
  {
    // Once renamed, the temporary's name is no longer this write's to remove.
    EndingSignalsHeld held;
    ok = ok && ::rename(temporary.c_str(), path.c_str()) == 0;
    if (ok) platform::clearPendingTemporary();
  }
  if (!ok && error == 0) error = errno;
  if (!ok) dropTemporary(temporary);
  if (!ok) why = failure(path, error);
  return ok ? HostWrite::written : HostWrite::failed;
}

bool writeDevice(const std::string& path, std::span<const uint8_t> bytes, std::string& why) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
  bool ok = fd >= 0 && writeAll(fd, bytes.data(), bytes.size());
  int error = errno;
  if (fd >= 0 && ::close(fd) != 0 && ok) {
    ok = false;
    error = errno;
  }
  if (!ok) why = failure(path, error);
  return ok;
}

// A new file by a named temporary, linked in only where no file of that name is.
bool linkNew(const std::string& path, std::span<const uint8_t> bytes, std::string& why) {
  std::string temporary;
  int fd = openTemporary(path, 0666, temporary);
  if (fd < 0) return why = failure(path, errno), false;
  bool ok = writeAll(fd, bytes.data(), bytes.size());
  int error = errno;
  ok = ::close(fd) == 0 && ok && ::link(temporary.c_str(), path.c_str()) == 0;
  if (!ok && error == 0) error = errno;
  dropTemporary(temporary);
  if (!ok) why = failure(path, error);
  return ok;
}

}  // namespace

bool stampOfOpenFile(int fd, FileStamp& stamp) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return false;
  stamp = stampOf(st);
  return true;
}

HostWrite writeFileBeside(const std::string& given, std::span<const uint8_t> bytes, std::string& why,
                          const FileStamp* expected) {
  if (given == "-") {
    if (writeAll(STDOUT_FILENO, bytes.data(), bytes.size())) return HostWrite::written;
    why = "standard output: " + std::string(std::strerror(errno));
    return HostWrite::failed;
  }
  struct stat old {};
  bool replacing = ::stat(given.c_str(), &old) == 0;
  if (expected != nullptr && (!replacing || stampOf(old) != *expected)) {
    why = given + changedMeanwhile;
    return HostWrite::changed;
  }
  auto result = [](bool ok) { return ok ? HostWrite::written : HostWrite::failed; };
  if (!replacing) {
    // A file made meanwhile under that name is not replaced either.
    NewFile made = writeNewFile(given, bytes, why);
    if (made == NewFile::exists) why = failure(given, EEXIST);
    if (made != NewFile::unsupported) return result(made == NewFile::written);
    return result(linkNew(given, bytes, why));
  }
  if (S_ISDIR(old.st_mode)) {
    why = given + ": is a directory";
    return HostWrite::failed;
  }
  // A device or pipe (/dev/null, a terminal, a FIFO) is written to, never replaced.
  if (!S_ISREG(old.st_mode)) return result(writeDevice(given, bytes, why));
  if ((old.st_mode & S_IWUSR) == 0 || ::access(given.c_str(), W_OK) != 0) {
    // A read-only file is not replaced, also for root: the panels cannot open it to write.
    why = failure(given, EACCES);
    return HostWrite::failed;
  }
  // A symbolic link leads to the file that is replaced.
  std::string path = given;
  struct stat link {};
  if (::lstat(given.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
    char resolved[PATH_MAX];
    if (::realpath(given.c_str(), resolved) == nullptr) return why = failure(given, errno), HostWrite::failed;
    path = resolved;
  }
  // Each checks the stamp once more just before it touches the old file: a file moved in
  // meanwhile stays as it is.
  return old.st_nlink > 1 ? writeOver(path, bytes, why, expected) : renameOver(path, old, bytes, why, expected);
}

NewFile writeNewFile(const std::string& path, std::span<const uint8_t> bytes, std::string& why) {
  int fd = ::open(directoryOf(path).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
  if (fd < 0) {
    if (errno == EOPNOTSUPP || errno == EISDIR) return NewFile::unsupported;
    why = failure(path, errno);
    return NewFile::failed;
  }
  bool ok = writeAll(fd, bytes.data(), bytes.size());
  std::string self = "/proc/self/fd/" + std::to_string(fd);
  ok = ok && ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0;
  int error = errno;
  ::close(fd);
  if (ok) return NewFile::written;
  if (error == EEXIST) return NewFile::exists;
  why = failure(path, error);
  return NewFile::failed;
}
