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

HostFileReader::~HostFileReader() {
  if (fd_ >= 0 && path_ != "-") ::close(fd_);
}

bool HostFileReader::open(const std::string& path, std::string& why) {
  path_ = path;
  bool standardInput = path == "-";
  fd_ = standardInput ? STDIN_FILENO : ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd_ < 0) {
    why = path + ": " + std::strerror(errno);
    return false;
  }
  struct stat st {};
  if (::fstat(fd_, &st) == 0 && S_ISDIR(st.st_mode)) {
    why = path + ": is a directory";
    return false;
  }
  regular_ = S_ISREG(st.st_mode);
  size_ = regular_ ? static_cast<uint64_t>(st.st_size) : 0;
  return true;
}

uint64_t HostFileReader::size(const std::vector<uint8_t>& bytes) const { return regular_ ? size_ : bytes.size(); }

bool HostFileReader::readTo(size_t count, std::vector<uint8_t>& bytes, std::string& why) {
  auto readSome = [this](uint8_t* into, size_t want) {
    ssize_t n = 0;
    do n = ::read(fd_, into, want);
    while (n < 0 && errno == EINTR);
    return n;
  };
  // Straight into the vector, as much room at a time as a regular file can fill; once it
  // is read to its size, a small read tells whether it ends there.
  size_t have = bytes.size();
  while (have < count) {
    ssize_t n = 0;
    if (regular_ && have >= size_) {
      uint8_t probe[512];
      n = readSome(probe, std::min(sizeof probe, count - have));
      if (n > 0) bytes.insert(bytes.end(), probe, probe + n);
    } else {
      size_t room = regular_ ? std::min<uint64_t>(count, size_) : std::min(count, have + 65536);
      bytes.resize(room);
      n = readSome(bytes.data() + have, room - have);
      bytes.resize(have + static_cast<size_t>(std::max<ssize_t>(n, 0)));
    }
    if (n < 0) {
      why = path_ + ": " + std::strerror(errno);
      return false;
    }
    if (n == 0) break;
    have += static_cast<size_t>(n);
  }
  return true;
}

bool readFilePrefix(const std::string& path, size_t count, std::vector<uint8_t>& bytes, uint64_t& size,
                    std::string& why) {
  HostFileReader file;
  bytes.clear();
  if (!file.open(path, why)) return false;
  bool ok = file.readTo(count, bytes, why);
  size = file.size(bytes);
  return ok;
}

bool readRestWithin(HostFileReader& file, const ReadBound& bound, std::vector<uint8_t>& bytes, std::string& why) {
  if (!file.readTo(bound.maxBytes + 1, bytes, why)) return false;
  if (bytes.size() <= bound.maxBytes && file.size(bytes) <= bound.maxBytes) return true;
  bytes.clear();
  bytes.shrink_to_fit();
  why = file.path() + ": larger than " + bound.kind + " can be (more than " + std::to_string(bound.maxBytes) + " bytes)";
  return false;
}

bool readWholeFile(const std::string& path, const ReadBound& bound, std::vector<uint8_t>& bytes, std::string& why) {
  HostFileReader file;
  bytes.clear();
  return file.open(path, why) && readRestWithin(file, bound, bytes, why);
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
