#include "tool/hostfiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace tool {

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

std::string directoryOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

bool readFilePrefix(const std::string& path, size_t count, std::vector<uint8_t>& bytes, uint64_t& size,
                    std::string& why) {
  bool standardInput = path == "-";
  int fd = standardInput ? STDIN_FILENO : ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    why = path + ": " + std::strerror(errno);
    return false;
  }
  struct stat st {};
  if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    why = path + ": is a directory";
    if (!standardInput) ::close(fd);
    return false;
  }
  bool regular = S_ISREG(st.st_mode);
  bytes.clear();
  if (regular) bytes.reserve(std::min<uint64_t>(count, static_cast<uint64_t>(st.st_size)));
  uint8_t block[65536];
  bool ok = true;
  while (bytes.size() < count) {
    size_t want = std::min(sizeof block, count - bytes.size());
    ssize_t n = ::read(fd, block, want);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      why = path + ": " + std::strerror(errno);
      ok = false;
      break;
    }
    if (n == 0) break;
    bytes.insert(bytes.end(), block, block + n);
  }
  size = regular ? static_cast<uint64_t>(st.st_size) : bytes.size();
  if (!standardInput) ::close(fd);
  return ok;
}

bool readWholeFile(const std::string& path, const ReadBound& bound, std::vector<uint8_t>& bytes, std::string& why) {
  uint64_t size = 0;
  if (!readFilePrefix(path, bound.maxBytes + 1, bytes, size, why)) return false;
  if (bytes.size() <= bound.maxBytes && size <= bound.maxBytes) return true;
  bytes.clear();
  bytes.shrink_to_fit();
  why = path + ": larger than " + bound.kind + " can be (more than " + std::to_string(bound.maxBytes) + " bytes)";
  return false;
}

bool writeFileBeside(const std::string& path, const std::vector<uint8_t>& bytes, std::string& why) {
  if (path == "-") {
    if (writeAll(STDOUT_FILENO, bytes.data(), bytes.size())) return true;
    why = "standard output: " + std::string(std::strerror(errno));
    return false;
  }
  struct stat old {};
  bool replacing = ::stat(path.c_str(), &old) == 0;
  if (replacing && S_ISDIR(old.st_mode)) {
    why = path + ": is a directory";
    return false;
  }
  if (replacing && S_ISREG(old.st_mode) && ((old.st_mode & S_IWUSR) == 0 || ::access(path.c_str(), W_OK) != 0)) {
    // A read-only file is not replaced, also for root: the panels cannot open it to write.
    why = path + ": " + std::strerror(EACCES);
    return false;
  }
  if (replacing && !S_ISREG(old.st_mode)) {
    // A device or pipe (/dev/null, a terminal, a FIFO) is written to, never replaced.
    int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    bool ok = fd >= 0 && writeAll(fd, bytes.data(), bytes.size());
    int error = errno;
    if (fd >= 0 && ::close(fd) != 0 && ok) {
      ok = false;
      error = errno;
    }
    if (!ok) why = path + ": " + std::strerror(error ? error : EIO);
    return ok;
  }
  if (!replacing) {
    // A file made meanwhile under that name is not replaced either.
    NewFile made = writeNewFile(path, bytes, why);
    if (made == NewFile::exists) why = path + ": " + std::strerror(EEXIST);
    if (made != NewFile::unsupported) return made == NewFile::written;
    // Without unnamed files on this file system, a named temporary as for a replacement.
  }
  // A new file gets what the umask allows, through open; a replaced one keeps its permissions.
  std::string temporary;
  int fd = -1;
  static unsigned counter = 0;
  for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
    temporary = directoryOf(path) + "/.velmora-tool." + std::to_string(::getpid()) + "." + std::to_string(counter++);
    fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, replacing ? (old.st_mode & 07777) : 0666);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    why = path + ": " + std::strerror(errno);
    return false;
  }
  bool ok = (!replacing || ::fchmod(fd, old.st_mode & 07777) == 0) && writeAll(fd, bytes.data(), bytes.size()) &&
            (!replacing || ::fsync(fd) == 0);
  int error = errno;
  ok = ::close(fd) == 0 && ok;
  if (ok && ::rename(temporary.c_str(), path.c_str()) == 0) return true;
  if (ok) error = errno;
  ::unlink(temporary.c_str());
  why = path + ": " + std::strerror(error ? error : EIO);
  return false;
}

NewFile writeNewFile(const std::string& path, const std::vector<uint8_t>& bytes, std::string& why) {
  int fd = ::open(directoryOf(path).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
  if (fd < 0) {
    if (errno == EOPNOTSUPP || errno == EISDIR) return NewFile::unsupported;
    why = path + ": " + std::strerror(errno);
    return NewFile::failed;
  }
  bool ok = writeAll(fd, bytes.data(), bytes.size());
  std::string self = "/proc/self/fd/" + std::to_string(fd);
  ok = ok && ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0;
  int error = errno;
  ::close(fd);
  if (ok) return NewFile::written;
  if (error == EEXIST) return NewFile::exists;
  why = path + ": " + std::strerror(error ? error : EIO);
  return NewFile::failed;
}

bool pathExists(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

bool isDirectory(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool isRegularFile(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string baseName(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace tool
