#include "files/hostread.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

// Reads at most count bytes from where fd stands.
bool readUpTo(int fd, const std::string& path, size_t count, std::vector<uint8_t>& bytes, std::string& why) {
  uint8_t block[65536];
  while (bytes.size() < count) {
    size_t want = std::min(sizeof block, count - bytes.size());
    ssize_t n = ::read(fd, block, want);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      why = path + ": " + std::strerror(errno);
      return false;
    }
    if (n == 0) break;
    bytes.insert(bytes.end(), block, block + n);
  }
  return true;
}

// Whether what was read of a file of size bytes is within bound; the bytes are let go when not.
bool withinBound(const std::string& path, const ReadBound& bound, uint64_t size, std::vector<uint8_t>& bytes,
                 std::string& why) {
  if (bytes.size() <= bound.maxBytes && size <= bound.maxBytes) return true;
  bytes.clear();
  bytes.shrink_to_fit();
  why = path + ": larger than " + bound.kind + " can be (more than " + std::to_string(bound.maxBytes) + " bytes)";
  return false;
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
  bool ok = readUpTo(fd, path, count, bytes, why);
  size = regular ? static_cast<uint64_t>(st.st_size) : bytes.size();
  if (!standardInput) ::close(fd);
  return ok;
}

bool readWholeFile(const std::string& path, const ReadBound& bound, std::vector<uint8_t>& bytes, std::string& why) {
  uint64_t size = 0;
  if (!readFilePrefix(path, bound.maxBytes + 1, bytes, size, why)) return false;
  return withinBound(path, bound, size, bytes, why);
}

bool readOpenFile(int fd, const std::string& path, const ReadBound& bound, std::vector<uint8_t>& bytes,
                  std::string& why) {
  bytes.clear();
  struct stat st {};
  uint64_t size = 0;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) size = static_cast<uint64_t>(st.st_size);
  if (::lseek(fd, 0, SEEK_SET) != 0) {
    why = path + ": " + std::strerror(errno);
    return false;
  }
  if (size <= bound.maxBytes) bytes.reserve(static_cast<size_t>(size));
  return readUpTo(fd, path, bound.maxBytes + 1, bytes, why) && withinBound(path, bound, size, bytes, why);
}
