/*
 * Takes an exclusive flock on a regular file by polling within a limited wait, and keeps the open
 * descriptor, whose closing ends the lock. After each successful flock the path is looked up
 * again, and opening and locking start over if it names another file by then. The DOS side only
 * turns its path into a host path and runs the same routine once, in its constructor.
 */
#include "files/imagelock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/machine.h"

namespace {

constexpr int defaultWaitSeconds = 10;
constexpr long pollNanoseconds = 5'000'000;

bool samePlace(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

}  // namespace

int lockWaitMilliseconds() {
  const char* given = std::getenv("VELMORA_LOCK_WAIT");
  if (given != nullptr && *given != '\0') {
    char* end = nullptr;
    long seconds = std::strtol(given, &end, 10);
    // Trailing text, a negative number or one above 3600 falls back to the default; "0" means no
    // waiting, "3" gives 3000.
    if (*end == '\0' && seconds >= 0 && seconds <= 3600) return static_cast<int>(seconds * 1000);
  }
  return defaultWaitSeconds * 1000;
}

ImageLock::~ImageLock() {
  if (fd_ >= 0) ::close(fd_);  // and with it the lock
}

ImageLock::Taken ImageLock::take(const std::string& path, std::string& why) {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  long waited = 0;
  // In nanoseconds: 10,000 ms allow 2000 pauses of 5 ms. waited is not reset when the outer loop
  // starts over, so one budget covers every file tried.
  long wait = static_cast<long>(lockWaitMilliseconds()) * 1'000'000;
  for (;;) {
    // Without waiting for a writer of a FIFO: only a regular file is locked, and read.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    struct stat opened {};
    if (fd >= 0 && (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode))) {
      ::close(fd);
      why = path + (S_ISDIR(opened.st_mode) ? ": is a directory" : ": not a regular file");
      return Taken::failed;
    }
    if (fd < 0) {
      why = path + ": " + std::strerror(errno);
      return Taken::failed;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      if ((errno != EWOULDBLOCK && errno != EINTR) || waited >= wait) {
        ::close(fd);
        why = path + ": another program is changing it (locked for " + std::to_string(wait / 1'000'000'000) +
              " s); nothing written";
        return Taken::busy;
      }
      struct timespec pause {0, pollNanoseconds};
      ::nanosleep(&pause, nullptr);
      waited += pollNanoseconds;
    }
    // The path must still name the locked file: a replacement may have renamed another
    // over it while this one waited.
    struct stat locked {};
    struct stat named {};
    if (::fstat(fd, &locked) == 0 && ::stat(path.c_str(), &named) == 0 && samePlace(locked, named)) {
      fd_ = fd;
      return Taken::locked;
    }
    ::close(fd);
  }
}

DosImageLock::DosImageLock(std::string_view dosPath) {
  auto host = platform::machine().dos.hostPath(dosPath);
  std::string why;
  // Without a host path taken_ stays failed, which held() lets through.
  if (host) taken_ = lock_.take(host->string(), why);
}
