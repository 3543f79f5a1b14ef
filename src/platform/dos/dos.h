#pragma once
// DOS file services over host directories. The system talks to this class the way the
// DOS program called interrupt 21h: DOS paths ("C:\GAMES\ELITE.TRD"), 8.3 names in
// capitals, attribute bytes, handles, and a DOS error code after every failed call.
#include <sys/stat.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/dos/twothreads.h"

namespace platform::dos {

// Attribute bits of a directory entry.
constexpr uint8_t attrReadOnly = 0x01;
constexpr uint8_t attrHidden = 0x02;
constexpr uint8_t attrSystem = 0x04;
constexpr uint8_t attrVolume = 0x08;
constexpr uint8_t attrDirectory = 0x10;
constexpr uint8_t attrArchive = 0x20;

// DOS error codes (the ones this platform reports).
constexpr uint16_t errNone = 0;
constexpr uint16_t errFileNotFound = 2;
constexpr uint16_t errPathNotFound = 3;
constexpr uint16_t errTooManyOpenFiles = 4;
constexpr uint16_t errAccessDenied = 5;
constexpr uint16_t errInvalidHandle = 6;
constexpr uint16_t errInvalidDrive = 15;
constexpr uint16_t errNoMoreFiles = 18;
constexpr uint16_t errNotReady = 21;
constexpr uint16_t errWriteFault = 29;
constexpr uint16_t errReadFault = 30;
constexpr uint16_t errDiskFull = 39;

// What the host says a drive is; the system's own drive-type codes are derived from it.
enum class HostDriveKind : uint8_t { fixed, removable, network, cdrom };

struct Drive {
  char letter;  // 'A'..'Z'
  std::filesystem::path root;
  HostDriveKind kind;
};

enum class OpenMode : uint8_t { read = 0, write = 1, readWrite = 2 };
enum class SeekOrigin : uint8_t { start = 0, current = 1, end = 2 };

using Handle = uint16_t;

// One directory entry as find first / find next report it.
struct FindResult {
  uint8_t attribute = 0;
  int32_t size = 0;    // capped at 2,147,483,647
  std::string name;    // the 8.3 name in capitals ("GAME.TAP", "README", "." or "..")
  // The host file behind the entry, for callers that keep what they learned by reading
  // it: while both are the same the file is the same one, unchanged. version sums up its
  // device, size and time stamps; it is 0 while those stamps are too recent to prove
  // that a later change would show in them.
  uint64_t inode = 0;
  uint64_t version = 0;
};

// The directory a search has open while it hands out a batch, so that the entries found
// are read without their path being looked up again; closed with the search.
class SearchDirectory {
 public:
  SearchDirectory() = default;
  ~SearchDirectory();
  SearchDirectory(SearchDirectory&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  SearchDirectory& operator=(SearchDirectory&& other) noexcept;
  void reset(int fd);
  int fd() const { return fd_; }

 private:
  int fd_ = -1;
};

// A region of a file: count bytes from offset.
struct FoundRegion {
  uint32_t offset = 0;
  uint32_t count = 0;
  bool operator==(const FoundRegion&) const = default;
};
// The region a search's caller will read of a file the search found, chosen from its
// attribute and size (count 0: none); see findFirst.
using RegionOfFound = FoundRegion (*)(const FindResult& found);
// The most a search reads ahead of one file: a sector.
constexpr uint32_t largestReadAhead = 256;

// What a search read of a match as it looked at it.
struct ReadAhead {
  FoundRegion region;  // count 0: nothing
  uint32_t done = 0;   // the bytes that came
};

// The search in progress between find first and find next. A directory's entries are
// looked at a batch at a time, so that a search holds a batch, not the whole directory.
struct FindState {
  std::vector<FindResult> matches;  // the batch being handed out
  std::vector<std::string> hostNames;  // the host name of each match ("" for "." and "..")
  size_t next = 0;
  // The host directory of the batch, and that directory opened.
  std::string host;
  SearchDirectory opened;
  // The regions read ahead (see findFirst), by match, and their bytes, largestReadAhead a
  // match.
  RegionOfFound regionOfFound = nullptr;
  std::vector<ReadAhead> readAhead;
  std::vector<uint8_t> readAheadBytes;
  // The status each match that the presenter shows as other bytes was shown by, where the
  // batch looked at it (by match): its reads go by that status.
  std::vector<std::optional<struct stat>> shownStatus;
  // While more of a directory is to be looked at: its host path, the pattern's last
  // component, the attribute mask and the host name of the last entry looked at.
  std::string directory;
  std::string pattern;
  uint8_t attrMask = 0;
  std::string after;
  // The second thread of the search's stats and reads, once a batch called for one.
  TwoThreads threads;
};

// One read of Dos::readFoundMany: count bytes from offset of an entry of the search's batch.
struct FoundRead {
  size_t match = 0;  // the entry's place in FindState::matches
  uint32_t offset = 0;
  uint32_t count = 0;
  uint8_t* bytes = nullptr;
  uint32_t done = 0;    // the bytes that came
  bool opened = false;  // false where readFound would have failed
};

// Test hook: make writes fail as on a full disk (the write transfers fewer bytes than asked).
struct FaultPlan {
  int failWriteNumber = 0;      // 1-based number of the write call that transfers nothing; 0 = none
  int64_t failAfterBytes = -1;  // writes transfer nothing beyond this many bytes in total; -1 = no limit
  // Counters, advanced by every write call while the plan is installed.
  int writesSeen = 0;
  int64_t bytesWritten = 0;
};

// How a program run by execute ended: its exit status (128 + the signal's number when a
// signal ended it, as a shell tells it) and how long it ran.
struct ProgramEnd {
  int status = 0;
  std::chrono::steady_clock::duration ran{};
};

class PresentedFiles;

class Dos {
 public:
  Dos();
  ~Dos();
  Dos(const Dos&) = delete;
  Dos& operator=(const Dos&) = delete;

  // --- drive table (set up by main before the system starts)
  void mount(char letter, std::filesystem::path root, HostDriveKind kind);
  const Drive* drive(char letter) const;
  const std::vector<Drive>& drives() const { return drives_; }
  // Makes the drive and directory that hold hostDirectory current, as the start-up
  // directory; false when no drive contains it (the first drive's root is then current).
  bool setCurrentFromHost(const std::filesystem::path& hostDirectory);

  // --- current drive and directory (functions 19h, 47h)
  uint8_t currentDrive() const;  // 0 = A:
  // The current directory of a drive (0 = current, 1 = A:), without drive and leading
  // backslash: "" at the root, "GAMES\ZX" below it.
  std::string currentDirectory(uint8_t drive = 0) const;

  // --- free space (function 36h); false for a drive that does not exist
  bool freeSpace(uint8_t drive, uint16_t& sectorsPerCluster, uint16_t& freeClusters,
                 uint16_t& bytesPerSector) const;

  // --- drive queries that never touch the medium
  // IOCTL 4408h: false when there is no such drive (carry set); removable set otherwise.
  bool ioctlRemovable(uint8_t drive, bool& removable) const;
  // IOCTL 4409h: false when there is no such drive; remote set otherwise.
  bool ioctlRemote(uint8_t drive, bool& remote) const;
  // CD-ROM extension (multiplex 1500h / 150Bh): letters it owns, and whether a drive (0 = A:) is one.
  uint16_t cdromDriveCount() const;
  bool cdromDriveCheck(uint8_t drive0) const;

  // --- directory search (functions 4Eh, 4Fh). pattern is a DOS path ending in a
  // wildcard name ("C:\GAMES\*.*"). Entries come in host-name order, "." and ".."
  // first except at a drive's root. Normal files are always reported; hidden, system
  // and directory entries only when their bit is in attrMask. Only regular files and
  // directories are ever reported. A caller that reads most of the files it finds (a scan
  // that reads each file's header) gives regionOfFound: the search then reads each regular
  // file as it looks at it, on one open (as readFound opens it) that gives its status too,
  // the region regionOfFound chooses for it, and readFound and readFoundMany give that
  // region from what was read.
  bool findFirst(std::string_view pattern, uint8_t attrMask, FindState& state, FindResult& result,
                 RegionOfFound regionOfFound = nullptr);
  bool findNext(FindState& state, FindResult& result);
  // Reads count bytes from offset of the file that the search last reported, opened as
  // open(readWrite) would open it (a read-only file and a directory are refused) but
  // through the search's open directory: done is the number of bytes that came.
  bool readFound(const FindState& state, uint32_t offset, void* buffer, uint32_t count, uint32_t& done);
  // Makes each read as readFound makes it for the entry at its match, spread over two
  // threads when there are enough of them to pay for the second; returns when all are done.
  // lastError is left as it was.
  void readFoundMany(FindState& state, std::span<FoundRead> reads) const;

  // --- file handles (functions 3Ch, 3Dh, 3Eh, 3Fh, 40h, 42h, 68h). Each returns false and
  // sets lastError on failure. Opening for writing fails for a read-only file, also as root.
  bool open(std::string_view path, OpenMode mode, Handle& handle);
  // Creates a new file or truncates an existing one; a new file keeps the case of its name.
  bool create(std::string_view path, Handle& handle);
  bool read(Handle handle, void* buffer, uint32_t count, uint32_t& done);
  // A full disk (or an installed fault) transfers fewer bytes than asked without an error, as DOS does.
  bool write(Handle handle, const void* buffer, uint32_t count, uint32_t& done);
  bool seek(Handle handle, int32_t offset, SeekOrigin origin, uint32_t& position);
  bool fileSize(Handle handle, int32_t& size);
  bool commit(Handle handle);  // flush the file's data to the medium
  bool close(Handle handle);

  // --- names (functions 41h, 56h)
  bool erase(std::string_view path);
  // Renames a file, replacing an existing target in one step (the host's atomic rename).
  bool rename(std::string_view from, std::string_view to);
  // True when the two DOS paths name the same existing file (same device and inode).
  bool sameFile(std::string_view a, std::string_view b) const;

  // --- program execution (function 4Bh). The program name is looked up in the current
  // directory, or replaced by the host command set with setEmulator: its first word is the
  // program (a path, or a name found on PATH), and its other words and the tail's become the
  // arguments as emulatorArguments (emulatorcommand.h) says. A word of the tail that is a full
  // DOS path (drive, colon, backslash) of an existing file is handed over as its host path;
  // every other word goes as it stands. Runs without a shell, as an argument vector; false
  // when the program could not be started. lastProgramEnd tells how the last run ended.
  void setEmulator(std::vector<std::string> hostCommand) { emulator_ = std::move(hostCommand); }
  bool execute(std::string_view program, std::string_view commandTail);
  const ProgramEnd& lastProgramEnd() const { return lastEnd_; }
  // Called around a program run so that a front end can hand the terminal over.
  void setExecHooks(void (*before)(void*), void (*after)(void*), void* context);

  // Host path of a DOS path that exists (or whose directory exists, for a new file).
  std::optional<std::filesystem::path> hostPath(std::string_view dosPath) const;

  uint16_t lastError() const { return lastError_; }

  // Shows the files presented sees as the bytes it gives (presentedfiles.h); nullptr:
  // every file as it is. Set before the system starts.
  void setPresentedFiles(PresentedFiles* presented);
  PresentedFiles* presentedFiles() const;

  // --- test hook
  void setFaultPlan(const FaultPlan& plan) { faults_ = plan; faultsOn_ = true; }
  void clearFaultPlan() { faultsOn_ = false; }
  const FaultPlan& faultPlan() const { return faults_; }

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  std::vector<Drive> drives_;
  std::vector<std::string> emulator_;
  ProgramEnd lastEnd_;
  uint16_t lastError_ = errNone;
  FaultPlan faults_;
  bool faultsOn_ = false;
  void (*beforeExec_)(void*) = nullptr;
  void (*afterExec_)(void*) = nullptr;
  void* execContext_ = nullptr;
};

// While one lives, every file is shown as the host holds it, presented or not: a copy of a
// whole file is then the file itself, not the bytes a presenter shows of it.
class FilesAsHeld {
 public:
  explicit FilesAsHeld(Dos& dos) : dos_(dos), presented_(dos.presentedFiles()) { dos.setPresentedFiles(nullptr); }
  ~FilesAsHeld() { dos_.setPresentedFiles(presented_); }
  FilesAsHeld(const FilesAsHeld&) = delete;
  FilesAsHeld& operator=(const FilesAsHeld&) = delete;

 private:
  Dos& dos_;
  PresentedFiles* presented_;
};

}  // namespace platform::dos
