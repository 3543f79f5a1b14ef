#pragma once
// An advisory lock (flock) on an image for the whole of a read, its edit and its
// replacement, taken by every writer of both programs, so that no two of them edit one
// image at once and neither loses the other's change. A replacement by rename puts a new
// file at the path: a writer that waited for the old one finds that out once it holds the
// lock, and takes the lock of the new file instead.
#include <string>
#include <string_view>

// How long a writer waits for another's lock before it gives up: 10 seconds, or the whole
// seconds VELMORA_LOCK_WAIT gives.
int lockWaitMilliseconds();

class ImageLock {
 public:
  enum class Taken { locked, busy, failed };
  ImageLock() = default;
  ~ImageLock();
  ImageLock(const ImageLock&) = delete;
  ImageLock& operator=(const ImageLock&) = delete;

  // Opens the file path names (through symbolic links) and locks it. busy when another
  // holds its lock for longer than the wait; failed when it cannot be opened or is no
  // regular file (a directory, a FIFO, a device). why tells.
  Taken take(const std::string& path, std::string& why);
  // The locked file, open for reading.
  int fd() const { return fd_; }

 private:
  int fd_ = -1;
};

// The lock of the image a DOS path names, for the panels' writers. held() is false only
// when another program held it for longer than the wait; an image that cannot be opened
// takes no lock, and the writer's own open fails for it.
class DosImageLock {
 public:
  explicit DosImageLock(std::string_view dosPath);
  bool held() const { return taken_ != ImageLock::Taken::busy; }

 private:
  ImageLock lock_;
  ImageLock::Taken taken_ = ImageLock::Taken::failed;
};
