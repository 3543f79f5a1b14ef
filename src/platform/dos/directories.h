#pragma once
// The DOS names of host directories, kept per directory so that resolving a DOS path
// costs one hash lookup a component. A directory's table follows what this process
// creates, renames and removes there, and is read again from the directory only when
// something else may have changed it. Names stay with their files for the life of the
// process (see ShortNameTable).
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/dos/names.h"

namespace platform::dos {

// A DOS name kept in place (an 8.3 name or an alias), read as a string.
class ShortName {
 public:
  ShortName& operator=(std::string_view name) {
    length_ = static_cast<uint8_t>(std::min(name.size(), sizeof text_));
    std::copy_n(name.begin(), length_, text_);
    return *this;
  }
  operator std::string_view() const { return {text_, length_}; }
  operator std::string() const { return std::string(text_, length_); }

 private:
  char text_[ShortNameTable::longestName] = {};
  uint8_t length_ = 0;
};

// One regular file or directory of a host directory (nothing else is ever listed).
struct DirectoryEntry {
  std::string hostName;
  ShortName dosName;
  bool isDirectory = false;
  bool direct = false;  // listed as itself, not through a link
  // What find first last saw of the entry, kept while the directory's watch reports no
  // change to it: its DOS attribute, size, inode and version (as FindResult has them).
  mutable bool statusKept = false;
  mutable uint8_t attribute = 0;
  mutable int32_t size = 0;
  mutable uint64_t inode = 0;
  mutable uint64_t version = 0;
};

// A host directory's entry as read from the directory; the name lives in the reading's
// store of names.
struct HostName {
  std::string_view name;
  bool isDirectory = false;
  bool direct = false;
};

class DirectoryListing {
 public:
  const DirectoryEntry* find(const std::string& dosName) const;  // dosName in normal form
  const DirectoryEntry* findHost(std::string_view hostName) const;
  // The position of the first entry whose host name comes after hostName.
  size_t after(std::string_view hostName) const;
  // The entries in host-name order.
  size_t size() const { return order_.size(); }
  // True while a watch reports every change to the entries, so that what find first saw
  // of an entry may be kept until a change to it is reported.
  bool watched() const { return watched_; }
  const DirectoryEntry& operator[](size_t i) const { return slots_[order_[i]]; }

  // Brings the listing to what the directory holds (read afresh, in host-name order):
  // entries still there keep their names, new ones are named, gone ones give theirs up.
  void update(const std::vector<HostName>& entries);
  void add(std::string_view hostName, bool isDirectory);
  void remove(std::string_view hostName);
  void setWatched(bool watched);
  // A change to the entry was reported: what find first saw of it no longer holds.
  void changed(std::string_view hostName);

 private:
  // The position in order_ of the first entry not before hostName.
  size_t lowerBound(std::string_view hostName) const;
  uint32_t freeSlot();

  std::vector<DirectoryEntry> slots_;  // stable places; a free one has an empty host name
  std::vector<uint32_t> freeSlots_;
  std::vector<uint32_t> order_;        // slots in host-name order
  ShortNameTable names_;               // DOS names to slots
  bool watched_ = false;
};

class DirectoryCache {
 public:
  DirectoryCache() = default;
  ~DirectoryCache();
  DirectoryCache(const DirectoryCache&) = delete;
  DirectoryCache& operator=(const DirectoryCache&) = delete;

  // The listing of hostDirectory, read again first when the directory may have changed
  // behind this process. nullptr, with error set to the host's errno, when the directory
  // cannot be read. opened is the status of the directory as the caller opened it, when
  // it did: the listing is then checked against it.
  const DirectoryListing* lookup(const std::string& hostDirectory, int& error, const struct stat* opened = nullptr);

  // While one lives, the lookups of one path's walk take the queued change reports once,
  // when it begins, instead of at each directory on the way. A walk that goes on with
  // what an earlier one began (the later batches of a search) takes none: a report queued
  // meanwhile waits for the next walk.
  enum class Reports : uint8_t { take, wait };
  class Walk {
   public:
    explicit Walk(DirectoryCache& cache, Reports reports = Reports::take) : cache_(cache) {
      if (reports == Reports::take) cache_.takeNotifications();
      ++cache_.walks_;
    }
    ~Walk() { --cache_.walks_; }
    Walk(const Walk&) = delete;
    Walk& operator=(const Walk&) = delete;

   private:
    DirectoryCache& cache_;
  };

  // What this process did to a directory, told right after it succeeded.
  void added(const std::string& hostDirectory, std::string_view hostName, bool isDirectory);
  void removed(const std::string& hostDirectory, std::string_view hostName);
  // A file renamed, onto an existing one of that name when replaced.
  void moved(const std::string& fromDirectory, std::string_view fromName, const std::string& toDirectory,
             std::string_view toName, bool replaced);
  // After a change that failed or may have done more than asked: read it at its next use.
  void unsure(const std::string& hostDirectory);
  // After another program ran: read every directory again at its next use.
  void unsureOfAll();

 private:
  struct Stamp {
    dev_t device = 0;
    ino_t inode = 0;
    timespec modified{};
    timespec changed{};
    off_t size = 0;
  };
  struct Kept {
    DirectoryListing listing;
    Stamp stamp;
    // False while the directory's time stamps are too recent to prove that a later change
    // would show in them; without a watch the listing is then read again at its next use.
    bool settled = false;
    bool stale = true;  // read it again at the next use
    int watch = -1;     // the change notification of the directory, when there is one
    uint64_t lastUse = 0;
  };

  bool read(const std::string& hostDirectory, Kept& kept, int& error);
  // Reads the queued change notifications; an entry that is not what its listing says
  // makes that listing stale.
  void takeNotifications();
  void watch(const std::string& hostDirectory, Kept& kept);
  // Marks the listing of hostDirectory and of every kept directory below it stale.
  void staleFrom(const std::string& hostDirectory);
  void dropLeastUsed();
  Kept* keptAfterChange(const std::string& hostDirectory);

  std::unordered_map<std::string, Kept> kept_;
  std::unordered_map<int, std::string> watched_;  // watch -> directory
  int notifications_ = -1;
  int walks_ = 0;  // the Walks alive
  bool notificationsTried_ = false;
  uint64_t uses_ = 0;
};

// True when the time stamps of a file or directory are old enough to prove that a later
// change would show in them: kernel time stamps advance in ticks of a few milliseconds,
// FAT and some network filesystems in whole seconds.
bool settled(const struct stat& status);

// hostDirectory + "/" + name, without doubling the root's slash.
std::string joinHostPath(const std::string& hostDirectory, std::string_view name);

}  // namespace platform::dos
