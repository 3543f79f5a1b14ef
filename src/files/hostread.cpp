#include "files/hostread.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

constexpr const char* isDirectory = "is a directory";
// The largest size a seek tells: that of the largest Spectrum file, and more.
constexpr off_t seekSizes = 16 << 20;

}  // namespace

HostFileReader::~HostFileReader() {
  if (owned_ && fd_ >= 0) ::close(fd_);
}

bool HostFileReader::open(const std::string& path, std::string& why) {
  path_ = path;
  bool standardInput = path == "-";
  fd_ = standardInput ? STDIN_FILENO : ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  owned_ = !standardInput && fd_ >= 0;
  if (fd_ < 0) {
    why = path + ": " + std::strerror(errno);
    return false;
  }
  // A file opened here that seeks to an end past its start, and no further than seekSizes,
  // has that size: a seek there and one back cost a third of asking the file all it is,
  // which a listing of many images feels. A small directory seeks so too on some
  // filesystems, and its first read tells of it. Anything else (standard input, a pipe, a
  // character device, an empty file, a disk, a directory that seeks to a made-up end) is
  // asked.
  if (owned_) {
    off_t end = ::lseek(fd_, 0, SEEK_END);
    if (end >= 0 && ::lseek(fd_, 0, SEEK_SET) != 0) {
      why = path + ": " + std::strerror(errno);
      return false;
    }
    if (end > 0 && end <= seekSizes) {
      sized_ = true;
      size_ = static_cast<uint64_t>(end);
      return true;
    }
  }
  struct stat st {};
  if (::fstat(fd_, &st) == 0 && S_ISDIR(st.st_mode)) {
    why = path + ": " + isDirectory;
    return false;
  }
  sized_ = S_ISREG(st.st_mode);
  size_ = sized_ ? static_cast<uint64_t>(st.st_size) : 0;
  return true;
}

void HostFileReader::adopt(int fd, const std::string& path) {
  path_ = path;
  fd_ = fd;
  owned_ = false;
  struct stat st {};
  sized_ = ::fstat(fd_, &st) == 0 && S_ISREG(st.st_mode);
  size_ = sized_ ? static_cast<uint64_t>(st.st_size) : 0;
}

uint64_t HostFileReader::size(const std::vector<uint8_t>& bytes) const { return sized_ ? size_ : bytes.size(); }

bool HostFileReader::readTo(size_t count, std::vector<uint8_t>& bytes, std::string& why) {
  auto readSome = [this](uint8_t* into, size_t want) {
    ssize_t n = 0;
    do n = ::read(fd_, into, want);
    while (n < 0 && errno == EINTR);
    return n;
  };
  // Straight into the vector, as much room at a time as a file with a size can fill; once it
  // is read to its size, a small read tells whether it ends there.
  size_t have = bytes.size();
  while (have < count) {
    ssize_t n = 0;
    if (sized_ && have >= size_) {
      uint8_t probe[512];
      n = readSome(probe, std::min(sizeof probe, count - have));
      if (n > 0) bytes.insert(bytes.end(), probe, probe + n);
    } else {
      size_t room = sized_ ? std::min<uint64_t>(count, size_) : std::min(count, have + 65536);
      bytes.resize(room);
      n = readSome(bytes.data() + have, room - have);
      bytes.resize(have + static_cast<size_t>(std::max<ssize_t>(n, 0)));
    }
    if (n < 0) {
      why = path_ + ": " + (errno == EISDIR ? isDirectory : std::strerror(errno));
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

bool readOpenFile(int fd, const std::string& path, const ReadBound& bound, std::vector<uint8_t>& bytes,
                  std::string& why) {
  bytes.clear();
  if (::lseek(fd, 0, SEEK_SET) != 0) {
    why = path + ": " + std::strerror(errno);
    return false;
  }
  HostFileReader file;
  file.adopt(fd, path);
  return readRestWithin(file, bound, bytes, why);
}
