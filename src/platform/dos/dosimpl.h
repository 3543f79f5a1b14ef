#pragma once
// The state behind Dos, shared by its parts (paths, files, search, execution).
#include <sys/stat.h>

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/directories.h"
#include "platform/dos/dos.h"
#include "platform/dos/presentedfiles.h"

namespace platform::dos {

// Handles 0 to 4 are the standard devices under DOS; files get the next ones.
constexpr Handle firstFileHandle = 5;
constexpr size_t fileHandles = 20;
constexpr int64_t largestFileSize = 2'147'483'647;

// A presented file while it is open: its shown bytes in memory, read and written there,
// and given back to the presenter when they changed.
struct PresentedOpen {
  std::vector<uint8_t> bytes;
  std::string directory;  // the host file's directory and path
  std::string path;
  struct stat takenFrom;  // the host file when its bytes were shown
  bool writable = false;
  bool dirty = false;
};

struct OpenFile {
  int fd = -1;
  int64_t position = 0;
  std::unique_ptr<PresentedOpen> presented;
  bool inUse() const { return fd >= 0 || presented != nullptr; }
};

// A DOS path found on the host: the host directory it lies in and, when it names
// something there, that entry. The drive's root is its own directory with no name.
struct HostEntry {
  std::string directory;
  std::string hostName;      // the existing entry's host name; empty for a root or a new name
  std::string nameAsGiven;   // the last component as the caller wrote it
  bool exists = false;
  bool isDirectory = false;
  std::string path() const { return hostName.empty() ? directory : joinHostPath(directory, hostName); }
};

struct Dos::Impl {
  explicit Impl(const std::vector<Drive>& table) : drives(table) {}

  const std::vector<Drive>& drives;
  DirectoryCache directories;
  std::array<OpenFile, fileHandles> files;
  char currentLetter = 0;  // 0 until a drive is mounted
  std::map<char, std::vector<std::string>> currentDirectories;  // DOS names below each root
  PresentedFiles* presented = nullptr;  // none: every file is shown as it is

  const Drive* findDrive(char letter) const;
  // The drive of a DOS drive number (0 = current, 1 = A:).
  const Drive* driveNumber(uint8_t drive) const;
  char current() const;
  // The components of a DOS path below its drive's root, "." and ".." applied (never above
  // the root), relative paths taken from the drive's current directory.
  uint16_t parse(std::string_view path, const Drive*& drive, std::vector<std::string>& components) const;
  // The host directory that the DOS directory names lead to.
  uint16_t walk(const Drive& drive, const std::vector<std::string>& directories, size_t count, std::string& host);
  // Finds a DOS path on the host. Fails only when its directory does not exist.
  uint16_t locate(std::string_view path, HostEntry& entry);
  OpenFile* file(Handle handle);
  // Looks at the next batch of the directory of a search; false when it cannot be read.
  bool findMore(FindState& state);
  // A free place for an open file (nullptr when every one is taken), and the handle of one.
  OpenFile* freeFile();
  Handle handleOf(const OpenFile& file) const;
  // Opens a host path into a free handle; only a regular file is kept open.
  uint16_t openHandle(const std::string& path, int flags, Handle& handle);
  // Opens a presented file into a free handle, on its shown bytes held in memory.
  uint16_t openPresented(const HostEntry& entry, const struct stat& status, bool writable, Handle& handle);
  // Gives a dirty presented file's bytes back to the presenter.
  uint16_t takeBack(PresentedOpen& file);
  // A rename of a file that is not presented onto one that is: its bytes are given to the
  // target as written to it, and it goes. Nothing when the rename is a plain one.
  std::optional<uint16_t> renameOntoPresented(const HostEntry& source, const HostEntry& target);
};

std::string rootOf(const Drive& drive);
// Free space in the shape of function 36h: 512-byte sectors, clusters of a power of two
// up to 64 sectors chosen so that the count fits 16 bits, capped at 65,535 clusters (just
// under 2 GiB, so the free kilobytes always fit a signed 32-bit number).
constexpr uint16_t sectorBytes = 512;
void clusterShape(uint64_t freeBytes, uint16_t& sectorsPerCluster, uint16_t& freeClusters);
// The DOS error for a host errno of a failed call.
uint16_t errorFromErrno(int error, uint16_t fallback);
// Up to count bytes of an open host file from offset into bytes, as many as it holds
// there; the bytes that came (fewer where a read fails).
uint32_t readFully(int fd, uint64_t offset, uint8_t* bytes, uint32_t count);

}  // namespace platform::dos
