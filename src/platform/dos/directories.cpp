#include "platform/dos/directories.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>

#include "platform/dos/names.h"

namespace platform::dos {

namespace {

// More listings than this are not kept; the panels use a handful of directories.
constexpr size_t keptListings = 64;

int64_t nanoseconds(const timespec& t) { return int64_t{t.tv_sec} * 1'000'000'000 + t.tv_nsec; }

bool sameTime(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

bool unchanged(const DirectoryListing& listing, const struct stat& now) {
  return listing.device == now.st_dev && listing.inode == now.st_ino && listing.size == now.st_size &&
         sameTime(listing.modified, now.st_mtim) && sameTime(listing.changed, now.st_ctim);
}

// A change made after the listing was read shows in the time stamps only when they were
// already older than the clock's granularity: kernel time stamps advance in ticks of a
// few milliseconds, FAT and some network filesystems in whole seconds.
bool settled(const struct stat& directory) {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  int64_t stamp = std::max(nanoseconds(directory.st_mtim), nanoseconds(directory.st_ctim));
  bool wholeSeconds = directory.st_mtim.tv_nsec == 0 && directory.st_ctim.tv_nsec == 0;
  int64_t margin = wholeSeconds ? 2'000'000'000 : 20'000'000;
  return nanoseconds(now) - stamp > margin;
}

struct RawEntry {
  std::string name;
  bool isDirectory = false;
  struct stat status {};
};

// Reads the regular files and directories of an open directory. With withStatus every
// one of them is statted; otherwise only links and entries of unknown type are, to learn
// what they point at. Links are followed, so a dangling link or a link loop is left out,
// and FIFOs, sockets and devices are never touched.
bool readEntries(DIR* directory, bool withStatus, std::vector<RawEntry>& out, int& error) {
  errno = 0;
  while (dirent* e = readdir(directory)) {
    std::string_view name = e->d_name;
    if (name == "." || name == "..") continue;
    bool known = e->d_type == DT_REG || e->d_type == DT_DIR;
    bool unknown = e->d_type == DT_LNK || e->d_type == DT_UNKNOWN;
    if (!known && !unknown) continue;
    RawEntry entry{std::string(name), e->d_type == DT_DIR, {}};
    if (withStatus || unknown) {
      if (fstatat(dirfd(directory), e->d_name, &entry.status, 0) != 0) {
        errno = 0;
        continue;
      }
      if (!S_ISREG(entry.status.st_mode) && !S_ISDIR(entry.status.st_mode)) continue;
      entry.isDirectory = S_ISDIR(entry.status.st_mode);
    }
    out.push_back(std::move(entry));
  }
  error = errno;
  return error == 0;
}

}  // namespace

const DirectoryEntry* DirectoryListing::find(std::string_view dosName) const {
  auto it = byDosName.find(std::string(dosName));
  return it == byDosName.end() ? nullptr : &entries[it->second];
}

const DirectoryEntry* DirectoryListing::findHost(std::string_view hostName) const {
  auto it = std::lower_bound(entries.begin(), entries.end(), hostName,
                             [](const DirectoryEntry& e, std::string_view name) { return e.hostName < name; });
  return it != entries.end() && it->hostName == hostName ? &*it : nullptr;
}

const DirectoryListing* DirectoryCache::lookup(const std::string& hostDirectory, int& error) {
  struct stat now {};
  int failed = stat(hostDirectory.c_str(), &now) != 0 ? errno : S_ISDIR(now.st_mode) ? 0 : ENOTDIR;
  if (failed != 0) {
    error = failed;
    listings_.erase(hostDirectory);
    return nullptr;
  }
  auto it = listings_.find(hostDirectory);
  if (it != listings_.end() && it->second.settled && unchanged(it->second, now)) return &it->second;
  return build(hostDirectory, nullptr, error);
}

const DirectoryListing* DirectoryCache::list(const std::string& hostDirectory, DirectoryStatus& status, int& error) {
  return build(hostDirectory, &status, error);
}

const DirectoryListing* DirectoryCache::build(const std::string& hostDirectory, DirectoryStatus* status, int& error) {
  listings_.erase(hostDirectory);
  int fd = open(hostDirectory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    error = errno;
    return nullptr;
  }
  struct stat self {};
  DIR* directory = fstat(fd, &self) == 0 ? fdopendir(fd) : nullptr;
  if (directory == nullptr) {
    error = errno;
    close(fd);
    return nullptr;
  }
  std::vector<RawEntry> raw;
  bool complete = readEntries(directory, status != nullptr, raw, error);
  if (complete && status != nullptr) {
    struct statvfs filesystem {};
    status->device = self.st_dev;
    status->readOnlyFilesystem = fstatvfs(fd, &filesystem) == 0 && (filesystem.f_flag & ST_RDONLY) != 0;
  }
  closedir(directory);
  if (!complete) return nullptr;

  std::sort(raw.begin(), raw.end(), [](const RawEntry& a, const RawEntry& b) { return a.name < b.name; });
  std::vector<std::string> hostNames;
  hostNames.reserve(raw.size());
  for (const RawEntry& e : raw) hostNames.push_back(e.name);
  std::vector<std::string> dosNames = shortNames(hostNames);

  DirectoryListing listing;
  listing.device = self.st_dev;
  listing.inode = self.st_ino;
  listing.modified = self.st_mtim;
  listing.changed = self.st_ctim;
  listing.size = self.st_size;
  listing.settled = settled(self);
  listing.entries.reserve(raw.size());
  listing.byDosName.reserve(raw.size());
  if (status != nullptr) status->entries.clear();
  for (size_t i = 0; i < raw.size(); ++i) {
    listing.byDosName.emplace(dosNames[i], static_cast<uint32_t>(i));
    listing.entries.push_back({std::move(hostNames[i]), std::move(dosNames[i]), raw[i].isDirectory});
    if (status != nullptr) status->entries.push_back(raw[i].status);
  }
  if (listings_.size() >= keptListings) listings_.clear();
  return &(listings_[hostDirectory] = std::move(listing));
}

std::string joinHostPath(const std::string& hostDirectory, std::string_view name) {
  std::string path = hostDirectory;
  if (path.empty() || path.back() != '/') path.push_back('/');
  path.append(name);
  return path;
}

}  // namespace platform::dos
