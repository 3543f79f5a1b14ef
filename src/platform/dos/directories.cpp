#include "platform/dos/directories.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>

namespace platform::dos {

namespace {

// More listings than this are not kept; the panels use a handful of directories.
constexpr size_t keptListings = 64;

// What a watch reports: entries that appear, go or change, and the directory itself going.
// Closes after writing are not asked for: the files are opened for writing to be read
// (as DOS programs do), and every write and truncation is reported as a modification.
// Writes through a shared memory map are not reported; the programs this one starts are
// the likely writers of that kind, and after one has run every listing is read again.
constexpr uint32_t watchedEvents = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_MODIFY | IN_ATTRIB |
                                   IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;
constexpr uint32_t entryChanges = IN_MODIFY | IN_ATTRIB;

int64_t nanoseconds(const timespec& t) { return int64_t{t.tv_sec} * 1'000'000'000 + t.tv_nsec; }

bool sameTime(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

}  // namespace

bool settled(const struct stat& status) {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  int64_t stamp = std::max(nanoseconds(status.st_mtim), nanoseconds(status.st_ctim));
  bool wholeSeconds = status.st_mtim.tv_nsec == 0 && status.st_ctim.tv_nsec == 0;
  int64_t margin = wholeSeconds ? 2'000'000'000 : 20'000'000;
  return nanoseconds(now) - stamp > margin;
}

namespace {

// The names of a directory as read, one after another, and the entries in host-name
// order over them.
struct ReadNames {
  std::string names;
  std::vector<HostName> entries;
};

// Reads the regular files and directories of an open directory. Only links and entries
// of unknown type are statted, to learn what they point at. Links are followed, so a
// dangling link or a link loop is left out, and FIFOs, sockets and devices are never touched.
bool readEntries(DIR* directory, ReadNames& out, int& error) {
  // Where each name begins in out.names, which moves while it grows.
  struct Read {
    uint32_t at;
    uint32_t length;
    bool isDirectory;
    bool direct;
  };
  std::vector<Read> read;
  errno = 0;
  while (dirent* e = readdir(directory)) {
    std::string_view name = e->d_name;
    if (name == "." || name == "..") continue;
    bool known = e->d_type == DT_REG || e->d_type == DT_DIR;
    bool unknown = e->d_type == DT_LNK || e->d_type == DT_UNKNOWN;
    if (!known && !unknown) continue;
    bool isDirectory = e->d_type == DT_DIR;
    if (unknown) {
      struct stat status {};
      if (fstatat(dirfd(directory), e->d_name, &status, 0) != 0) {
        errno = 0;
        continue;
      }
      if (!S_ISREG(status.st_mode) && !S_ISDIR(status.st_mode)) continue;
      isDirectory = S_ISDIR(status.st_mode);
    }
    read.push_back({static_cast<uint32_t>(out.names.size()), static_cast<uint32_t>(name.size()), isDirectory, known});
    out.names.append(name);
  }
  error = errno;
  out.entries.reserve(read.size());
  for (const Read& r : read) out.entries.push_back({{out.names.data() + r.at, r.length}, r.isDirectory, r.direct});
  std::sort(out.entries.begin(), out.entries.end(),
            [](const HostName& a, const HostName& b) { return a.name < b.name; });
  return error == 0;
}

}  // namespace

// --- DirectoryListing

const DirectoryEntry* DirectoryListing::find(const std::string& dosName) const {
  uint32_t slot = names_.owner(dosName);
  return slot == ShortNameTable::noOwner ? nullptr : &slots_[slot];
}

size_t DirectoryListing::lowerBound(std::string_view hostName) const {
  auto it = std::lower_bound(order_.begin(), order_.end(), hostName,
                             [this](uint32_t slot, std::string_view name) { return slots_[slot].hostName < name; });
  return static_cast<size_t>(it - order_.begin());
}

size_t DirectoryListing::after(std::string_view hostName) const {
  size_t at = lowerBound(hostName);
  return at < order_.size() && slots_[order_[at]].hostName == hostName ? at + 1 : at;
}

const DirectoryEntry* DirectoryListing::findHost(std::string_view hostName) const {
  size_t at = lowerBound(hostName);
  return at < order_.size() && slots_[order_[at]].hostName == hostName ? &slots_[order_[at]] : nullptr;
}

uint32_t DirectoryListing::freeSlot() {
  if (!freeSlots_.empty()) {
    uint32_t slot = freeSlots_.back();
    freeSlots_.pop_back();
    return slot;
  }
  slots_.emplace_back();
  return static_cast<uint32_t>(slots_.size() - 1);
}

void DirectoryListing::update(const std::vector<HostName>& entries) {
  auto release = [this](uint32_t slot) {
    names_.remove(slots_[slot].dosName);
    slots_[slot] = DirectoryEntry{};
    freeSlots_.push_back(slot);
  };
  std::vector<uint32_t> order;
  order.reserve(entries.size());
  // A first reading fills the slots at once, without the spare room of a growing vector.
  if (slots_.empty()) slots_.reserve(entries.size());
  std::vector<uint32_t> added;
  size_t old = 0;
  for (const HostName& entry : entries) {
    while (old < order_.size() && slots_[order_[old]].hostName < entry.name) release(order_[old++]);
    if (old < order_.size() && slots_[order_[old]].hostName == entry.name) {
      // Read again because changes may have gone unreported: nothing seen before holds.
      DirectoryEntry& kept = slots_[order_[old]];
      kept.isDirectory = entry.isDirectory;
      kept.direct = entry.direct;
      kept.statusKept = false;
      order.push_back(order_[old++]);
      continue;
    }
    uint32_t slot = freeSlot();
    slots_[slot].hostName = entry.name;
    slots_[slot].isDirectory = entry.isDirectory;
    slots_[slot].direct = entry.direct;
    order.push_back(slot);
    added.push_back(slot);
  }
  while (old < order_.size()) release(order_[old++]);
  order_ = std::move(order);

  names_.add(
      added.size(), [&](size_t i) { return std::string_view(slots_[added[i]].hostName); },
      [&](size_t i) { return added[i]; }, [&](size_t i, std::string_view name) { slots_[added[i]].dosName = name; });
}

void DirectoryListing::add(std::string_view hostName, bool isDirectory) {
  size_t at = lowerBound(hostName);
  if (at < order_.size() && slots_[order_[at]].hostName == hostName) {
    slots_[order_[at]].isDirectory = isDirectory;
    slots_[order_[at]].statusKept = false;
    return;
  }
  uint32_t slot = freeSlot();
  slots_[slot].hostName.assign(hostName);
  slots_[slot].isDirectory = isDirectory;
  // This process makes plain files and directories only.
  slots_[slot].direct = true;
  order_.insert(order_.begin() + static_cast<std::ptrdiff_t>(at), slot);
  names_.add(
      1, [&](size_t) { return std::string_view(slots_[slot].hostName); }, [&](size_t) { return slot; },
      [&](size_t, std::string_view name) { slots_[slot].dosName = name; });
}

void DirectoryListing::remove(std::string_view hostName) {
  size_t at = lowerBound(hostName);
  if (at == order_.size() || slots_[order_[at]].hostName != hostName) return;
  uint32_t slot = order_[at];
  order_.erase(order_.begin() + static_cast<std::ptrdiff_t>(at));
  names_.remove(slots_[slot].dosName);
  slots_[slot] = DirectoryEntry{};
  freeSlots_.push_back(slot);
}

void DirectoryListing::setWatched(bool watched) {
  if (watched == watched_) return;
  watched_ = watched;
  for (DirectoryEntry& entry : slots_) entry.statusKept = false;
}

void DirectoryListing::changed(std::string_view hostName) {
  size_t at = lowerBound(hostName);
  if (at < order_.size() && slots_[order_[at]].hostName == hostName) slots_[order_[at]].statusKept = false;
}

// --- DirectoryCache

DirectoryCache::~DirectoryCache() {
  if (notifications_ >= 0) close(notifications_);
}

const DirectoryListing* DirectoryCache::lookup(const std::string& hostDirectory, int& error,
                                               const struct stat* opened) {
  if (walks_ == 0) takeNotifications();
  auto it = kept_.find(hostDirectory);
  // A watched listing with no report against it is what the directory holds. A directory
  // above it that is renamed or removed is reported to the listings on the way (the walk
  // of a path keeps them), which makes those below stale; the searches also check the
  // directory they open.
  if (opened == nullptr && it != kept_.end() && !it->second.stale && it->second.watch >= 0) {
    it->second.lastUse = ++uses_;
    return &it->second.listing;
  }
  struct stat now {};
  int failed = 0;
  if (opened != nullptr)
    now = *opened;
  else
    failed = stat(hostDirectory.c_str(), &now) != 0 ? errno : S_ISDIR(now.st_mode) ? 0 : ENOTDIR;
  if (failed != 0) {
    error = failed;
    if (it != kept_.end()) it->second.stale = true;
    return nullptr;
  }
  bool fresh = it == kept_.end();
  if (fresh) it = kept_.try_emplace(hostDirectory).first;
  Kept& kept = it->second;
  kept.lastUse = ++uses_;
  const Stamp& s = kept.stamp;
  bool same = s.device == now.st_dev && s.inode == now.st_ino && s.size == now.st_size &&
              sameTime(s.modified, now.st_mtim) && sameTime(s.changed, now.st_ctim);
  // A watch reports every change made here; without one, time stamps too recent to show
  // a later change leave the listing unproven.
  bool trusted = !kept.stale && same && (kept.watch >= 0 || kept.settled);
  if (!trusted && !read(hostDirectory, kept, error)) {
    if (fresh) kept_.erase(it);
    return nullptr;
  }
  if (fresh) dropLeastUsed();
  return &kept.listing;
}

bool DirectoryCache::read(const std::string& hostDirectory, Kept& kept, int& error) {
  kept.stale = true;
  // Watched before it is read, so that no change after the reading goes unreported.
  watch(hostDirectory, kept);
  takeNotifications();
  int fd = open(hostDirectory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    error = errno;
    return false;
  }
  struct stat self {};
  DIR* directory = fstat(fd, &self) == 0 ? fdopendir(fd) : nullptr;
  if (directory == nullptr) {
    error = errno;
    close(fd);
    return false;
  }
  ReadNames read;
  bool complete = readEntries(directory, read, error);
  closedir(directory);
  if (!complete) return false;
  kept.listing.update(read.entries);
  kept.listing.setWatched(kept.watch >= 0);
  kept.stamp = Stamp{self.st_dev, self.st_ino, self.st_mtim, self.st_ctim, self.st_size};
  kept.settled = settled(self);
  kept.stale = false;
  return true;
}

void DirectoryCache::watch(const std::string& hostDirectory, Kept& kept) {
  if (!notificationsTried_) {
    notificationsTried_ = true;
    notifications_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  }
  if (notifications_ < 0) return;
  int added = inotify_add_watch(notifications_, hostDirectory.c_str(), watchedEvents);
  if (added >= 0 && added == kept.watch) return;
  if (kept.watch >= 0) {
    inotify_rm_watch(notifications_, kept.watch);
    watched_.erase(kept.watch);
    kept.watch = -1;
  }
  if (added < 0) return;
  // A directory reached by two paths has one watch: the first listing keeps it, the
  // other goes by time stamps.
  if (watched_.try_emplace(added, hostDirectory).first->second == hostDirectory) kept.watch = added;
}

void DirectoryCache::takeNotifications() {
  if (notifications_ < 0) return;
  alignas(inotify_event) char buffer[16384];
  for (;;) {
    ssize_t n = ::read(notifications_, buffer, sizeof buffer);
    if (n <= 0) return;
    for (ssize_t at = 0; at < n;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      if (event->mask & IN_Q_OVERFLOW) {
        for (auto& [directory, kept] : kept_) kept.stale = true;
        continue;
      }
      auto watched = watched_.find(event->wd);
      if (watched == watched_.end()) continue;
      auto it = kept_.find(watched->second);
      if (it == kept_.end()) continue;
      Kept& kept = it->second;
      if (event->mask & IN_IGNORED) {
        std::string directory = watched->second;
        watched_.erase(watched);
        kept.watch = -1;
        kept.listing.setWatched(false);
        staleFrom(directory);
      } else if (event->mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_UNMOUNT)) {
        staleFrom(watched->second);
      } else if (event->len > 0 && (event->mask & entryChanges)) {
        kept.listing.changed(event->name);
      } else if (event->len > 0) {
        kept.listing.changed(event->name);
        // An entry that comes or goes may be a directory: what was kept below that path
        // is no longer sure to be what the path leads to.
        staleFrom(joinHostPath(watched->second, event->name));
        // This process tells its own changes before it reads their reports, so a report
        // that disagrees with the listing comes from somewhere else.
        bool listed = kept.listing.findHost(event->name) != nullptr;
        bool there = (event->mask & (IN_CREATE | IN_MOVED_TO)) != 0;
        if (listed != there) kept.stale = true;
      }
    }
  }
}

void DirectoryCache::staleFrom(const std::string& hostDirectory) {
  for (auto& [directory, kept] : kept_) {
    bool below = directory.size() > hostDirectory.size() && directory.starts_with(hostDirectory) &&
                 (hostDirectory.ends_with('/') || directory[hostDirectory.size()] == '/');
    if (below || directory == hostDirectory) kept.stale = true;
  }
}

void DirectoryCache::dropLeastUsed() {
  if (kept_.size() <= keptListings) return;
  auto oldest = std::min_element(kept_.begin(), kept_.end(),
                                 [](const auto& a, const auto& b) { return a.second.lastUse < b.second.lastUse; });
  if (oldest->second.watch >= 0) {
    inotify_rm_watch(notifications_, oldest->second.watch);
    watched_.erase(oldest->second.watch);
  }
  kept_.erase(oldest);
}

DirectoryCache::Kept* DirectoryCache::keptAfterChange(const std::string& hostDirectory) {
  auto it = kept_.find(hostDirectory);
  if (it == kept_.end()) return nullptr;
  Kept& kept = it->second;
  struct stat now {};
  if (stat(hostDirectory.c_str(), &now) != 0) {
    kept.stale = true;
    return nullptr;
  }
  // The stamp after this process's change. Without a watch, a change by someone else in
  // the same tick would not show in it, so the listing is proven again at its next use.
  kept.stamp = Stamp{now.st_dev, now.st_ino, now.st_mtim, now.st_ctim, now.st_size};
  kept.settled = false;
  return &kept;
}

void DirectoryCache::added(const std::string& hostDirectory, std::string_view hostName, bool isDirectory) {
  if (Kept* kept = keptAfterChange(hostDirectory)) kept->listing.add(hostName, isDirectory);
  takeNotifications();
}

void DirectoryCache::removed(const std::string& hostDirectory, std::string_view hostName) {
  if (Kept* kept = keptAfterChange(hostDirectory)) kept->listing.remove(hostName);
  takeNotifications();
}

void DirectoryCache::moved(const std::string& fromDirectory, std::string_view fromName, const std::string& toDirectory,
                           std::string_view toName, bool replaced) {
  // Both sides first: the reports of a rename come as a pair.
  if (Kept* kept = keptAfterChange(fromDirectory)) kept->listing.remove(fromName);
  if (Kept* kept = replaced ? nullptr : keptAfterChange(toDirectory)) kept->listing.add(toName, false);
  takeNotifications();
}

void DirectoryCache::unsureOfAll() {
  for (auto& [directory, kept] : kept_) kept.stale = true;
}

void DirectoryCache::unsure(const std::string& hostDirectory) {
  auto it = kept_.find(hostDirectory);
  if (it != kept_.end()) it->second.stale = true;
}

std::string joinHostPath(const std::string& hostDirectory, std::string_view name) {
  std::string path = hostDirectory;
  if (path.empty() || path.back() != '/') path.push_back('/');
  path.append(name);
  return path;
}

}  // namespace platform::dos
