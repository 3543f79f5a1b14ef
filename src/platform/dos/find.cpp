// Find first / find next: the directory's kept names, and one look at an entry (a stat,
// or an open that also reads the file ahead) unless the directory's watch has reported no
// change to it since the last search.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <map>

#include "platform/dos/dosimpl.h"
#include "platform/dos/names.h"
#include "platform/dos/twothreads.h"

namespace platform::dos {

namespace {

uint8_t attributeOf(std::string_view hostName, const struct stat& status, bool readOnlyFilesystem) {
  bool directory = S_ISDIR(status.st_mode);
  uint8_t attribute = directory ? attrDirectory : attrArchive;
  // A read-only filesystem marks its files only: the directories of a CD-ROM must still
  // be listed as directories.
  if ((status.st_mode & S_IWUSR) == 0 || (readOnlyFilesystem && !directory)) attribute |= attrReadOnly;
  if (hostName.starts_with('.')) attribute |= attrHidden;
  return attribute;
}

// Normal files always match; hidden, system and directory entries only when the mask asks
// for each of those bits they carry.
bool wanted(uint8_t attribute, uint8_t mask) {
  return (attribute & (attrHidden | attrSystem | attrDirectory) & ~mask) == 0;
}

uint64_t mixed(uint64_t hash, uint64_t value) {
  hash ^= value + 0x9e3779b97f4a7c15 + (hash << 6) + (hash >> 2);
  return hash;
}

// The file's device, size and time stamps in one number; 0 while they are unsettled.
uint64_t versionOf(const struct stat& status) {
  if (!settled(status)) return 0;
  uint64_t hash = 0;
  for (uint64_t value : {uint64_t(status.st_dev), uint64_t(status.st_size), uint64_t(status.st_mtim.tv_sec),
                         uint64_t(status.st_mtim.tv_nsec), uint64_t(status.st_ctim.tv_sec),
                         uint64_t(status.st_ctim.tv_nsec)})
    hash = mixed(hash, value);
  return hash == 0 ? 1 : hash;
}

// Entries looked at in one go by find first and find next.
constexpr size_t findBatch = 256;
// Fewer stats or reads than this are made on the calling thread alone: starting the
// helper, or waking it and waiting for it, costs about as much as a few dozen of them.
constexpr size_t worthAThread = 128;

// The size find reports: 0 for a directory, capped for a file.
int32_t sizeOf(uint8_t attribute, const struct stat& status) {
  return (attribute & attrDirectory) ? 0 : static_cast<int32_t>(std::min<int64_t>(status.st_size, largestFileSize));
}

FindResult resultOf(const std::string& dosName, uint8_t attribute, const struct stat& status) {
  return FindResult{attribute, sizeOf(attribute, status), dosName, uint64_t(status.st_ino), versionOf(status)};
}

// How readFound opens a file. Non-blocking, so that an entry that became a FIFO since it
// was listed is not waited on: its read then fails at once.
constexpr int foundFileFlags = O_RDWR | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;

// The entries of a batch that a search must look at, looked at in one go on two threads,
// and handed out in their order.
class BatchStatus {
 public:
  BatchStatus(size_t entries, bool readsAhead)
      : status_(entries), found_(entries), ahead_(readsAhead ? entries : 0),
        bytes_(readsAhead ? entries * largestReadAhead : 0), prefix_(readsAhead ? entries : 0) {}
  // Looks at the k-th entry by name; or, where open, through the file opened as readFound
  // opens it, reading ahead on that open the region regionOfFound chooses for a regular
  // file (readOnlyFilesystem: the directory's). An entry that cannot be opened so is
  // looked at by name, and read later as readFound reads it. Where presented is given
  // (a search that reads ahead, of a file it may present), the first bytes the presenter
  // will want of a regular file are read as it reads them.
  void look(size_t k, int directory, const char* name, bool open, RegionOfFound regionOfFound,
            bool readOnlyFilesystem, const PresentedFiles* presented) {
    if (presented != nullptr) {
      lookForPresenter(k, directory, name, *presented);
      return;
    }
    int fd = open ? ::openat(directory, name, foundFileFlags) : -1;
    if (fd >= 0 && fstat(fd, &status_[k]) == 0) {
      found_[k] = true;
      if (S_ISREG(status_[k].st_mode)) {
        FindResult found;  // as far as the region is chosen by it: attribute and size
        found.attribute = attributeOf(name, status_[k], readOnlyFilesystem);
        found.size = sizeOf(found.attribute, status_[k]);
        FoundRegion region = regionOfFound(found);
        if (region.count > 0 && region.count <= largestReadAhead) {
          uint32_t done = readFully(fd, region.offset, &bytes_[k * largestReadAhead], region.count);
          ahead_[k] = {region, done};
        }
      }
      ::close(fd);
      return;
    }
    if (fd >= 0) ::close(fd);
    found_[k] = fstatat(directory, name, &status_[k], 0) == 0;
  }
  // The status of the next entry looked at (nullptr when it went since the listing was
  // read), what was read ahead of it, and its first bytes read for the presenter.
  const struct stat* next(ReadAhead& ahead, const uint8_t*& bytes, std::span<const uint8_t>& prefix) {
    size_t k = next_++;
    ahead = k < ahead_.size() ? ahead_[k] : ReadAhead{};
    bytes = ahead.region.count > 0 ? &bytes_[k * largestReadAhead] : nullptr;
    prefix = k < prefix_.size() ? std::span<const uint8_t>(prefix_[k]) : std::span<const uint8_t>();
    return found_[k] ? &status_[k] : nullptr;
  }

 private:
  // The status by name, and the prefix through an open as the presenter opens the file.
  void lookForPresenter(size_t k, int directory, const char* name, const PresentedFiles& presented) {
    found_[k] = fstatat(directory, name, &status_[k], 0) == 0;
    if (!found_[k] || !S_ISREG(status_[k].st_mode)) return;
    uint32_t wanted = presented.prefixWanted(name, status_[k].st_size);
    wanted = static_cast<uint32_t>(std::min<int64_t>(wanted, status_[k].st_size));
    if (wanted == 0 || wanted > largestPrefixReadAhead) return;
    int fd = ::openat(directory, name, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return;
    prefix_[k].resize(wanted);
    prefix_[k].resize(readFully(fd, 0, prefix_[k].data(), wanted));
    ::close(fd);
  }

  std::vector<struct stat> status_;
  std::vector<uint8_t> found_;
  std::vector<ReadAhead> ahead_;
  std::vector<uint8_t> bytes_;
  std::vector<std::vector<uint8_t>> prefix_;
  size_t next_ = 0;
};

// What is looked at of each entry from begin to end of the listing that matches and has
// no status kept. Where the search reads ahead, each regular file listed as itself is
// opened, or, where the presenter may show it as other bytes, statted by name and read
// for the presenter.
template <typename Matches>
BatchStatus statusOfBatch(FindState& state, int directory, const DirectoryListing& listing, size_t begin,
                          size_t end, const Matches& matches, PresentedFiles* presented, bool readOnlyFilesystem) {
  struct Looked {
    const char* name;
    bool open;
    bool mayBePresented;
  };
  std::vector<Looked> looked;
  bool readsAhead = state.regionOfFound != nullptr;
  for (size_t i = begin; i < end; ++i) {
    const DirectoryEntry& entry = listing[i];
    if (entry.statusKept || !matches(entry)) continue;
    bool file = readsAhead && entry.direct && !entry.isDirectory;
    bool mayBePresented = file && presented != nullptr && presented->mayPresent(entry.hostName);
    looked.push_back({entry.hostName.c_str(), file && !mayBePresented, mayBePresented});
  }
  BatchStatus statuses(looked.size(), readsAhead);
  if (looked.empty()) return statuses;  // every status kept, as in most searches after the first
  state.threads.run(looked.size(), worthAThread, [&](size_t from, size_t to) {
    for (size_t k = from; k < to; ++k)
      statuses.look(k, directory, looked[k].name, looked[k].open, state.regionOfFound, readOnlyFilesystem,
                    looked[k].mayBePresented ? presented : nullptr);
  });
  return statuses;
}

// A file the presenter shows as other bytes is listed with their size. One whose bytes may
// not be written keeps its attributes all the same: the panels open an image for reading
// and writing, and could not look into one marked read-only; its writes are refused instead.
bool presentIn(FindResult& found, PresentedFiles* presented, const HostFileRef& file) {
  if (presented == nullptr || (found.attribute & attrDirectory)) return false;
  Presentation shown = presented->look(file);
  if (shown.presented) found.size = shown.size;
  return shown.presented;
}

void keepReadAhead(FindState& state, size_t match, const ReadAhead& ahead, const uint8_t* bytes) {
  if (state.readAhead.size() <= match) state.readAhead.resize(match + 1);
  if (state.readAheadBytes.size() < (match + 1) * largestReadAhead)
    state.readAheadBytes.resize((match + 1) * largestReadAhead);
  state.readAhead[match] = ahead;
  std::copy_n(bytes, ahead.done, &state.readAheadBytes[match * largestReadAhead]);
}

bool readOnlyFilesystemOf(const std::string& path) {
  struct statvfs info {};
  return statvfs(path.c_str(), &info) == 0 && (info.f_flag & ST_RDONLY) != 0;
}

}  // namespace

bool Dos::findFirst(std::string_view pattern, uint8_t attrMask, FindState& state, FindResult& result,
                    RegionOfFound regionOfFound) {
  state = FindState{};
  state.regionOfFound = regionOfFound;
  const Drive* drive = nullptr;
  std::vector<std::string> components;
  std::string host;
  DirectoryCache::Walk reportsTakenOnce(impl_->directories);
  uint16_t error = impl_->parse(pattern, drive, components);
  if (error == errNone && components.empty()) error = errNoMoreFiles;
  if (error == errNone) error = impl_->walk(*drive, components, components.size() - 1, host);
  if (error != errNone) {
    lastError_ = error;
    return false;
  }
  const std::string& name = components.back();
  int hostError = 0;
  if (!hasWildcard(name)) {
    // One name: the cached table finds it, one stat describes it.
    const DirectoryListing* listing = impl_->directories.lookup(host, hostError);
    const DirectoryEntry* entry = listing ? listing->find(normalComponent(name)) : nullptr;
    struct stat status {};
    std::string path = entry ? joinHostPath(host, entry->hostName) : std::string();
    if (entry && stat(path.c_str(), &status) == 0 && (S_ISREG(status.st_mode) || S_ISDIR(status.st_mode))) {
      uint8_t attribute = attributeOf(entry->hostName, status, readOnlyFilesystemOf(path));
      if (wanted(attribute, attrMask)) {
        state.matches.push_back(resultOf(entry->dosName, attribute, status));
        presentIn(state.matches.back(), impl_->presented, HostFileRef{-1, host, entry->hostName, status});
        state.hostNames.push_back(entry->hostName);
      }
    }
    state.host = host;
    if (listing == nullptr) error = errPathNotFound;
  } else {
    bool atRoot = components.size() == 1;
    if (!atRoot && (attrMask & attrDirectory)) {
      for (const char* dots : {".", ".."})
        if (matchesPattern(name, dots)) {
          state.matches.push_back(FindResult{attrDirectory, 0, dots});
          state.hostNames.emplace_back();
        }
    }
    state.directory = host;
    state.pattern = name;
    state.attrMask = attrMask;
    if (!impl_->findMore(state)) {
      state.matches.clear();
      state.hostNames.clear();
      error = errPathNotFound;
    }
  }
  if (error == errNone && state.matches.empty() && state.directory.empty()) error = errNoMoreFiles;
  if (error != errNone) {
    lastError_ = error;
    return false;
  }
  return findNext(state, result);
}

bool Dos::Impl::findMore(FindState& state) {
  int hostError = 0;
  int fd = ::open(state.directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  struct stat self {};
  const DirectoryListing* listing =
      fd >= 0 && fstat(fd, &self) == 0 ? directories.lookup(state.directory, hostError, &self) : nullptr;
  if (listing == nullptr) {
    if (fd >= 0) ::close(fd);
    state.directory.clear();
    return false;
  }
  // Files reached through a link may lie on another filesystem than their directory.
  std::map<dev_t, bool> readOnlyDevices;
  struct statvfs filesystem {};
  readOnlyDevices[self.st_dev] = fstatvfs(fd, &filesystem) == 0 && (filesystem.f_flag & ST_RDONLY) != 0;
  // Going on after a host name rather than a position keeps the search right when the
  // directory changed between two batches.
  size_t i = listing->after(state.after);
  size_t end = std::min(listing->size(), i + findBatch);
  bool everyName = matchesEveryName(state.pattern);
  auto matches = [&](const DirectoryEntry& entry) {
    return everyName || matchesPattern(state.pattern, entry.dosName);
  };
  BatchStatus statuses = statusOfBatch(state, fd, *listing, i, end, matches, presented, readOnlyDevices[self.st_dev]);
  for (; i < end; ++i) {
    const DirectoryEntry& entry = (*listing)[i];
    if (!matches(entry)) continue;
    if (entry.statusKept) {
      if (wanted(entry.attribute, state.attrMask)) {
        state.matches.push_back(FindResult{entry.attribute, entry.size, entry.dosName, entry.inode, entry.version});
        state.hostNames.push_back(entry.hostName);
      }
      continue;
    }
    // The entry as it is now; one that went since the listing was read is left out.
    ReadAhead ahead;
    const uint8_t* aheadBytes = nullptr;
    std::span<const uint8_t> prefix;
    const struct stat* status = statuses.next(ahead, aheadBytes, prefix);
    if (status == nullptr) continue;
    const struct stat& entryStatus = *status;
    if (!S_ISREG(entryStatus.st_mode) && !S_ISDIR(entryStatus.st_mode)) continue;
    auto device = readOnlyDevices.find(entryStatus.st_dev);
    if (device == readOnlyDevices.end())
      device = readOnlyDevices
                   .emplace(entryStatus.st_dev, readOnlyFilesystemOf(joinHostPath(state.directory, entry.hostName)))
                   .first;
    uint8_t attribute = attributeOf(entry.hostName, entryStatus, device->second);
    FindResult found = resultOf(entry.dosName, attribute, entryStatus);
    bool shown = presentIn(found, presented, HostFileRef{fd, state.directory, entry.hostName, entryStatus, prefix});
    // Kept for the next search while the watch would report a change: not for a file
    // reached through a link or with other names elsewhere (changes made through those
    // are reported to other directories), nor while its stamps are unsettled.
    bool single = S_ISDIR(entryStatus.st_mode) || entryStatus.st_nlink == 1;
    if (listing->watched() && entry.direct && single && found.version != 0) {
      entry.statusKept = true;
      entry.attribute = found.attribute;
      entry.size = found.size;
      entry.inode = found.inode;
      entry.version = found.version;
    }
    if (wanted(attribute, state.attrMask)) {
      // What was read ahead stands for readFound where readFound would read that region of
      // a file it opens.
      if (ahead.region.count > 0 && !(found.attribute & (attrDirectory | attrReadOnly)) &&
          state.regionOfFound(found) == ahead.region)
        keepReadAhead(state, state.matches.size(), ahead, aheadBytes);
      if (shown) {
        if (state.shownStatus.size() <= state.matches.size()) state.shownStatus.resize(state.matches.size() + 1);
        state.shownStatus[state.matches.size()] = entryStatus;
      }
      state.matches.push_back(std::move(found));
      state.hostNames.push_back(entry.hostName);
    }
  }
  state.host = state.directory;
  state.opened.reset(fd);
  if (i < listing->size())
    state.after = (*listing)[i - 1].hostName;
  else
    state.directory.clear();
  return true;
}

bool Dos::findNext(FindState& state, FindResult& result) {
  while (state.next >= state.matches.size() && !state.directory.empty()) {
    state.matches.clear();
    state.hostNames.clear();
    state.readAhead.clear();
    state.shownStatus.clear();
    state.next = 0;
    DirectoryCache::Walk reportsTakenAtFindFirst(impl_->directories, DirectoryCache::Reports::wait);
    impl_->findMore(state);
  }
  if (state.next >= state.matches.size()) {
    lastError_ = errNoMoreFiles;
    return false;
  }
  result = state.matches[state.next++];
  return true;
}

namespace {

// The region of the batch's match-th entry as the search read it ahead, if it did.
bool fromReadAhead(const FindState& state, size_t match, FoundRegion region, uint8_t* bytes, uint32_t& done) {
  if (match >= state.readAhead.size() || state.readAhead[match].region != region) return false;
  done = state.readAhead[match].done;
  std::copy_n(&state.readAheadBytes[match * largestReadAhead], done, bytes);
  return true;
}

// readFound of the batch's match-th entry, through the presenter when there is one;
// error is the DOS error when it fails.
bool readMatch(PresentedFiles* presented, const FindState& state, size_t match, uint32_t offset, void* buffer,
               uint32_t count, uint32_t& done, uint16_t& error) {
  done = 0;
  // "." and ".." have no host name of their own; they are directories.
  const FindResult& found = state.matches[match];
  if (found.attribute & (attrDirectory | attrReadOnly)) {
    error = errAccessDenied;
    return false;
  }
  if (fromReadAhead(state, match, {offset, count}, static_cast<uint8_t*>(buffer), done)) return true;
  const std::string& name = state.hostNames[match];
  if (presented != nullptr && presented->mayPresent(name)) {
    // The file as the search showed it, where this batch looked at it.
    struct stat status {};
    int looked = 0;
    if (match < state.shownStatus.size() && state.shownStatus[match])
      status = *state.shownStatus[match];
    else
      looked = state.opened.fd() >= 0 ? fstatat(state.opened.fd(), name.c_str(), &status, 0)
                                      : stat(joinHostPath(state.host, name).c_str(), &status);
    HostFileRef file{state.opened.fd(), state.host, name, status};
    if (looked == 0 && presented->look(file).presented) {
      if (presented->readAt(file, offset, {static_cast<uint8_t*>(buffer), count}, done)) return true;
      error = errReadFault;
      return false;
    }
  }
  int fd = state.opened.fd() >= 0 ? ::openat(state.opened.fd(), name.c_str(), foundFileFlags)
                                  : ::open(joinHostPath(state.host, name).c_str(), foundFileFlags);
  if (fd < 0) {
    error = errorFromErrno(errno, errAccessDenied);
    return false;
  }
  done = readFully(fd, offset, static_cast<uint8_t*>(buffer), count);
  ::close(fd);
  return true;
}

}  // namespace

bool Dos::readFound(const FindState& state, uint32_t offset, void* buffer, uint32_t count, uint32_t& done) {
  done = 0;
  if (state.next == 0 || state.next > state.matches.size()) {
    lastError_ = errFileNotFound;
    return false;
  }
  uint16_t error = errNone;
  if (readMatch(impl_->presented, state, state.next - 1, offset, buffer, count, done, error)) return true;
  lastError_ = error;
  return false;
}

void Dos::readFoundMany(FindState& state, std::span<FoundRead> reads) const {
  // The presenter is asked on this thread alone: the two threads share the reads of the
  // files it will not present, and this thread then makes the others.
  PresentedFiles* presented = impl_->presented;
  std::vector<FoundRead*> plain;
  std::vector<FoundRead*> shown;
  for (FoundRead& read : reads) {
    if (fromReadAhead(state, read.match, {read.offset, read.count}, read.bytes, read.done)) {
      read.opened = true;
      continue;
    }
    (presented != nullptr && presented->mayPresent(state.hostNames[read.match]) ? shown : plain).push_back(&read);
  }
  auto make = [&state](PresentedFiles* presenter, FoundRead& read) {
    uint16_t error = errNone;
    read.opened = readMatch(presenter, state, read.match, read.offset, read.bytes, read.count, read.done, error);
  };
  state.threads.run(plain.size(), worthAThread, [&](size_t begin, size_t end) {
    for (size_t k = begin; k < end; ++k) make(nullptr, *plain[k]);
  });
  for (FoundRead* read : shown) make(presented, *read);
}

SearchDirectory::~SearchDirectory() { reset(-1); }

SearchDirectory& SearchDirectory::operator=(SearchDirectory&& other) noexcept {
  if (this != &other) reset(std::exchange(other.fd_, -1));
  return *this;
}

void SearchDirectory::reset(int fd) {
  if (fd_ >= 0) ::close(fd_);
  fd_ = fd;
}

}  // namespace platform::dos
