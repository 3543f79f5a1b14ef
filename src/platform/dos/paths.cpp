// DOS paths to host paths: drive letter, current directory, "." and "..", and the 8.3
// names of each directory on the way.
#include <cerrno>

#include "platform/dos/dosimpl.h"
#include "platform/dos/names.h"

namespace platform::dos {

namespace {

char upperLetter(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// Errors of a device or remote host that does not answer, as opposed to a name that is not there.
// EIO counts here, which suits a directory that cannot be listed; errorFromErrno takes it out
// again.
bool notReady(int error) {
  switch (error) {
    case ENXIO: case ENODEV: case ENOMEDIUM: case ESTALE: case ENOTCONN: case EHOSTDOWN:
    case EHOSTUNREACH: case ETIMEDOUT: case EIO:
      return true;
    default:
      return false;
  }
}

// A directory that cannot be listed gives one of two errors only: even EACCES on it becomes path
// not found, not access denied.
uint16_t directoryError(int error) { return notReady(error) ? errNotReady : errPathNotFound; }

}  // namespace

std::string rootOf(const Drive& drive) { return drive.root.string(); }

uint16_t errorFromErrno(int error, uint16_t fallback) {
  switch (error) {
    case ENOENT:
      return errFileNotFound;
    case ENOTDIR: case ENAMETOOLONG: case ELOOP:
      return errPathNotFound;
    case EACCES: case EPERM: case EROFS: case EISDIR: case EEXIST: case ETXTBSY: case EBUSY: case EXDEV:
    case ENOTEMPTY: case EBADF:
      return errAccessDenied;
    case EMFILE: case ENFILE:
      return errTooManyOpenFiles;
    case ENOSPC: case EDQUOT: case EFBIG:
      return errDiskFull;
    default:
      // EIO can come from reading or writing as well, so it gets the caller's fallback, which fits
      // the operation that failed.
      return notReady(error) && error != EIO ? errNotReady : fallback;
  }
}

// The result points into drives, so it holds only while drives is unchanged. Only the letter asked
// for is put in upper case; those in drives must be so already.
const Drive* Dos::Impl::findDrive(char letter) const {
  letter = upperLetter(letter);
  for (const Drive& d : drives)
    if (d.letter == letter) return &d;
  return nullptr;
}

const Drive* Dos::Impl::driveNumber(uint8_t drive) const {
  // 0 is the current drive, 1 is A and so on: 3 gives 'A' + 3 - 1, which is C.
  return drive == 0 ? findDrive(current()) : findDrive(static_cast<char>('A' + drive - 1));
}

// The chosen drive counts only while it still exists; then C, then the first drive. With no drives
// at all the answer is still C, so findDrive of the result may give nullptr.
char Dos::Impl::current() const {
  if (currentLetter != 0 && findDrive(currentLetter)) return currentLetter;
  if (findDrive('C') || drives.empty()) return 'C';
  return drives.front().letter;
}

// Works on the text alone: no host directory is looked at, so the components need not exist. On an
// unknown drive, drive is null and components is left as it was.
uint16_t Dos::Impl::parse(std::string_view path, const Drive*& drive, std::vector<std::string>& components) const {
  char letter = current();
  if (path.size() >= 2 && path[1] == ':') {
    letter = upperLetter(path[0]);
    path.remove_prefix(2);
  }
  drive = findDrive(letter);
  if (drive == nullptr) return errPathNotFound;
  components.clear();
  bool absolute = !path.empty() && (path.front() == '\\' || path.front() == '/');
  if (!absolute) {
    // Each drive has its own current directory: D:X starts from that of D, whichever drive is
    // current. A drive without an entry starts at its root.
    auto it = currentDirectories.find(letter);
    if (it != currentDirectories.end()) components = it->second;
  }
  while (!path.empty()) {
    size_t end = path.find_first_of("\\/");
    std::string_view part = path.substr(0, end);
    path = end == std::string_view::npos ? std::string_view() : path.substr(end + 1);
    if (part.empty() || part == ".") continue;
    // With GAMES\OLD current, ..\X drops OLD and gives GAMES, X.
    if (part == "..") {
      if (!components.empty()) components.pop_back();  // never above the root
      continue;
    }
    components.emplace_back(part);
  }
  return errNone;
}

// Follows the first count names from the drive's root, looking each up in the listing of the
// directory reached so far and appending the host's own spelling. count must not exceed
// names.size(). On an error host stays at the last directory reached.
uint16_t Dos::Impl::walk(const Drive& drive, const std::vector<std::string>& names, size_t count,
                         std::string& host) {
  host = rootOf(drive);
  for (size_t i = 0; i < count; ++i) {
    int error = 0;
    const DirectoryListing* listing = directories.lookup(host, error);
    if (listing == nullptr) return directoryError(error);
    const DirectoryEntry* entry = listing->find(normalComponent(names[i]));
    if (entry == nullptr || !entry->isDirectory) return errPathNotFound;
    host = joinHostPath(host, entry->hostName);
  }
  return errNone;
}

// A missing last name is no error: the result is errNone with exists false, and directory and
// nameAsGiven filled in, which is what hostPath needs to name a new file. Only a missing directory
// on the way fails.
uint16_t Dos::Impl::locate(std::string_view path, HostEntry& entry) {
  entry = HostEntry{};
  const Drive* drive = nullptr;
  std::vector<std::string> components;
  if (uint16_t error = parse(path, drive, components)) return error;
  // Lives until the return, so it spans the lookups in walk and the one for the last name.
  DirectoryCache::Walk reportsTakenOnce(directories);
  // For the root, size() - 1 would wrap round to a huge count.
  size_t directoryCount = components.empty() ? 0 : components.size() - 1;
  if (uint16_t error = walk(*drive, components, directoryCount, entry.directory)) return error;
  if (components.empty()) {  // the root itself
    entry.exists = entry.isDirectory = true;
    return errNone;
  }
  entry.nameAsGiven = components.back();
  int error = 0;
  const DirectoryListing* listing = directories.lookup(entry.directory, error);
  if (listing == nullptr) return directoryError(error);
  if (const DirectoryEntry* found = listing->find(normalComponent(entry.nameAsGiven))) {
    entry.hostName = found->hostName;
    entry.exists = true;
    entry.isDirectory = found->isDirectory;
  }
  return errNone;
}

OpenFile* Dos::Impl::file(Handle handle) {
  // The range is checked before the subtraction, which would otherwise index outside files. A
  // handle in range whose slot is free also gives nullptr.
  if (handle < firstFileHandle || handle >= firstFileHandle + fileHandles) return nullptr;
  OpenFile& f = files[handle - firstFileHandle];
  return f.inUse() ? &f : nullptr;
}

std::optional<std::filesystem::path> Dos::hostPath(std::string_view dosPath) const {
  HostEntry entry;
  if (impl_->locate(dosPath, entry) != errNone) return std::nullopt;
  if (entry.exists) return std::filesystem::path(entry.path());
  // Nothing of that name exists yet, so the path uses the name a new file would get; an empty one
  // means that none can be made.
  std::string name = newFileName(entry.nameAsGiven);
  if (name.empty()) return std::nullopt;
  return std::filesystem::path(joinHostPath(entry.directory, name));
}

}  // namespace platform::dos
