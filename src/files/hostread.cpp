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

bool readWholeFile(const std::string& path, std::vector<uint8_t>& bytes, std::string& why) {
  uint64_t size = 0;
  return readFilePrefix(path, SIZE_MAX, bytes, size, why);
}

bool readOpenFile(int fd, const std::string& path, std::vector<uint8_t>& bytes, std::string& why) {
  bytes.clear();
  struct stat st {};
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) bytes.reserve(static_cast<size_t>(st.st_size));
  if (::lseek(fd, 0, SEEK_SET) != 0) {
    why = path + ": " + std::strerror(errno);
    return false;
  }
  return readUpTo(fd, path, SIZE_MAX, bytes, why);
}
