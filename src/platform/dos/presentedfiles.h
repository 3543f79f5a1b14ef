#pragma once
// Host files that DOS shows as other bytes than they hold: a program above the platform
// may present a file as the disk image (or Hobeta file) the system expects, give its bytes
// and take written bytes back. Without one installed every file is shown as it is.
#include <sys/stat.h>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace platform::dos {

// A host file as a search or an open finds it: its directory (open, or -1 when only its
// path is at hand), the directory's host path, the file's host name and its status; and
// the first bytes of the file, where a search read them as it looked at it (see
// PresentedFiles::prefixWanted).
struct HostFileRef {
  int directoryFd;
  const std::string& directory;
  const std::string& name;
  const struct stat& status;
  std::span<const uint8_t> prefix{};
};

// The most of a file's first bytes that a search reads for the presenter.
constexpr uint32_t largestPrefixReadAhead = 4096;

struct Presentation {
  bool presented = false;
  int32_t size = 0;       // of the bytes shown
  bool writable = false;  // false: opened all the same, but every write to it is refused
};

class PresentedFiles {
 public:
  virtual ~PresentedFiles() = default;
  // Whether a file of this host name may be presented at all: false costs nothing more.
  virtual bool mayPresent(const std::string& hostName) const = 0;
  // How many of the first bytes of a file of this name and size look reads (0: none, or
  // more than a search reads ahead), so that a search may read them as it looks at the
  // file, on either of its threads: asked on either, it must be safe on both.
  virtual uint32_t prefixWanted(const std::string& hostName, int64_t size) const = 0;
  // Whether the file is shown as other bytes. Decided by its name first, so that any
  // other file costs a look at its name and nothing more.
  virtual Presentation look(const HostFileRef& file) = 0;
  // Up to into.size() bytes of the shown bytes from offset; done is how many came.
  // False when the file cannot be read as it was presented.
  virtual bool readAt(const HostFileRef& file, uint32_t offset, std::span<uint8_t> into, uint32_t& done) = 0;
  // All the shown bytes.
  virtual bool contents(const HostFileRef& file, std::vector<uint8_t>& bytes) = 0;
  // Puts bytes written to a presented file back into the host file at path, which
  // takenFrom described when its bytes were shown. errNone, or the DOS error: the file is
  // then as it was (also when another program changed it meanwhile).
  virtual uint16_t takeBack(const std::string& path, const struct stat& takenFrom, std::span<const uint8_t> bytes) = 0;
  // A file just renamed to path, a name that was free (a copy put in place): puts it in the
  // form its name asks for, where its bytes are those the panels were shown of that form.
  virtual void formRenamed(const std::string& path) = 0;
};

}  // namespace platform::dos
