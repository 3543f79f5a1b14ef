// The drive table, the current drive and directory, and the queries about drives.
#include "platform/dos/dos.h"

#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>

#include "platform/dos/dosimpl.h"

namespace platform::dos {

namespace fs = std::filesystem;

namespace {

// Links are resolved for the part of the path that exists and the rest is added in normal form, so
// a directory that is gone still gets a comparable path. Where the host refuses to resolve it, the
// text alone is normalised; no filesystem error is thrown.
fs::path canonicalOrLexical(const fs::path& path) {
  std::error_code ec;
  fs::path absolute = fs::absolute(path, ec);
  if (ec) absolute = path;
  fs::path canonical = fs::weakly_canonical(absolute, ec);
  return ec ? absolute.lexically_normal() : canonical;
}

// The components of path below root, or nothing when root does not contain it.
std::optional<std::vector<std::string>> below(const fs::path& root, const fs::path& path) {
  // This compares text only, so both paths must have come through canonicalOrLexical. Below
  // /d/games, /d/games/zx gives "zx", while /d/music gives "../music" and is refused. The root
  // itself gives ".", hence an empty list, which is not the same as nothing.
  fs::path relative = path.lexically_relative(root);
  if (relative.empty()) return std::nullopt;
  std::vector<std::string> parts;
  for (const fs::path& part : relative) {
    if (part == "..") return std::nullopt;
    if (part != "." && !part.empty()) parts.push_back(part.string());
  }
  return parts;
}

}  // namespace

// Impl may only bind its reference here: drives_ is declared after impl_, so it is not yet
// constructed, and it is destroyed before impl_.
Dos::Dos() : impl_(std::make_unique<Impl>(drives_)) {}

Dos::~Dos() {
  for (OpenFile& f : impl_->files)
    if (f.fd >= 0) ::close(f.fd);
}

void Dos::mount(char letter, fs::path root, HostDriveKind kind) {
  if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
  if (letter < 'A' || letter > 'Z') return;
  std::error_code ec;
  fs::path absolute = fs::absolute(root, ec);
  std::string normal = (ec ? root : absolute).lexically_normal().string();
  while (normal.size() > 1 && normal.back() == '/') normal.pop_back();
  Drive drive{letter, fs::path(normal), kind};
  // The table stays sorted with one entry a letter, so mounting a letter again replaces its drive.
  // An insertion can move the entries, which ends the use of Drive pointers handed out earlier.
  auto it = std::find_if(drives_.begin(), drives_.end(), [&](const Drive& d) { return d.letter >= letter; });
  if (it != drives_.end() && it->letter == letter)
    *it = drive;
  else
    drives_.insert(it, drive);
}

const Drive* Dos::drive(char letter) const { return impl_->findDrive(letter); }

bool Dos::setCurrentFromHost(const fs::path& hostDirectory) {
  fs::path target = canonicalOrLexical(hostDirectory);
  const Drive* best = nullptr;
  std::vector<std::string> hostParts;
  long bestDepth = -1;
  for (const Drive& d : drives_) {
    fs::path root = canonicalOrLexical(d.root);
    auto parts = below(root, target);
    long depth = std::distance(root.begin(), root.end());
    // The deepest root wins where drives nest: with C: on /home/u (depth 3) and D: on
    // /home/u/games (depth 4), /home/u/games/zx becomes ZX on D:. On equal depth the lower letter
    // stays.
    if (parts && depth > bestDepth) {
      best = &d;
      bestDepth = depth;
      hostParts = std::move(*parts);
    }
  }
  if (best == nullptr) {
    impl_->currentLetter = drives_.empty() ? 0 : drives_.front().letter;
    // A drive without an entry here counts as being at its root.
    impl_->currentDirectories.erase(impl_->currentLetter);
    return false;
  }
  // The DOS names of the directories on the way; a directory DOS cannot see (unreadable,
  // or gone) ends the path at the last one it can.
  std::vector<std::string> dosParts;
  std::string host = rootOf(*best);
  for (const std::string& part : hostParts) {
    int error = 0;
    const DirectoryListing* listing = impl_->directories.lookup(host, error);
    const DirectoryEntry* entry = listing ? listing->findHost(part) : nullptr;
    if (entry == nullptr || !entry->isDirectory) break;
    dosParts.push_back(entry->dosName);
    host = joinHostPath(host, part);
  }
  impl_->currentLetter = best->letter;
  impl_->currentDirectories[best->letter] = std::move(dosParts);
  return true;
}

uint8_t Dos::currentDrive() const { return static_cast<uint8_t>(impl_->current() - 'A'); }

std::string Dos::currentDirectory(uint8_t drive) const {
  char letter = drive == 0 ? impl_->current() : static_cast<char>('A' + drive - 1);
  std::string text;
  auto it = impl_->currentDirectories.find(letter);
  // A drive that was never given a directory reads as "", the same as one at its root.
  if (it == impl_->currentDirectories.end()) return text;
  for (const std::string& part : it->second) {
    if (!text.empty()) text.push_back('\\');
    text += part;
  }
  return text;
}

// Doubles the cluster until the count fits: 100 MiB is 204,800 sectors, too many at 1 and at 2
// sectors (102,400), so it gives 4 and 51,200. At 4 GiB even 64 leaves 131,072, which is capped.
// Divisions round down, so free space is never overstated.
void clusterShape(uint64_t freeBytes, uint16_t& sectorsPerCluster, uint16_t& freeClusters) {
  constexpr uint16_t largestCluster = 64;
  constexpr uint64_t largestClusterCount = 65535;
  uint64_t freeSectors = freeBytes / sectorBytes;
  uint16_t cluster = 1;
  while (cluster < largestCluster && freeSectors / cluster > largestClusterCount) cluster *= 2;
  sectorsPerCluster = cluster;
  freeClusters = static_cast<uint16_t>(std::min(freeSectors / cluster, largestClusterCount));
}

bool Dos::freeSpace(uint8_t drive, uint16_t& sectorsPerCluster, uint16_t& freeClusters,
                    uint16_t& bytesPerSector) const {
  // Set before anything can fail, so a caller that ignores false still reads a full disk of valid
  // shape.
  sectorsPerCluster = 1;
  freeClusters = 0;
  bytesPerSector = sectorBytes;
  const Drive* d = impl_->driveNumber(drive);
  struct statvfs info {};
  if (d == nullptr || statvfs(rootOf(*d).c_str(), &info) != 0) return false;
  // f_bavail counts in units of f_frsize; f_bsize stands in where that is zero. The product is
  // taken in 64 bits.
  uint64_t unit = info.f_frsize != 0 ? info.f_frsize : info.f_bsize;
  clusterShape(uint64_t{info.f_bavail} * unit, sectorsPerCluster, freeClusters);
  return true;
}

bool Dos::ioctlRemovable(uint8_t drive, bool& removable) const {
  const Drive* d = impl_->driveNumber(drive);
  if (d == nullptr) return false;
  removable = d->kind == HostDriveKind::removable;
  return true;
}

bool Dos::ioctlRemote(uint8_t drive, bool& remote) const {
  const Drive* d = impl_->driveNumber(drive);
  if (d == nullptr) return false;
  // CD-ROM drives are served by a redirector, as network drives are.
  remote = d->kind == HostDriveKind::network || d->kind == HostDriveKind::cdrom;
  return true;
}

uint16_t Dos::cdromDriveCount() const {
  return static_cast<uint16_t>(
      std::count_if(drives_.begin(), drives_.end(), [](const Drive& d) { return d.kind == HostDriveKind::cdrom; }));
}

// Here 0 means A:, not the current drive, so the letter is looked up directly instead of through
// driveNumber.
bool Dos::cdromDriveCheck(uint8_t drive0) const {
  const Drive* d = impl_->findDrive(static_cast<char>('A' + drive0));
  return d != nullptr && d->kind == HostDriveKind::cdrom;
}

// Only the pointer is kept, so presented must outlive its use here. FilesAsHeld relies on being
// able to set nullptr and later put the earlier pointer back.
void Dos::setPresentedFiles(PresentedFiles* presented) { impl_->presented = presented; }

void Dos::setExecHooks(void (*before)(void*), void (*after)(void*), void* context) {
  beforeExec_ = before;
  afterExec_ = after;
  execContext_ = context;
}

}  // namespace platform::dos
