#pragma once
// The DOS names of host directories, kept per directory so that resolving a DOS path
// costs one hash lookup a component. A directory's table is rebuilt when the directory
// changes (its identity or time stamps differ) or when the Dos itself changed it.
#include <sys/stat.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace platform::dos {

// One regular file or directory of a host directory (nothing else is ever listed).
struct DirectoryEntry {
  std::string hostName;
  std::string dosName;
  bool isDirectory = false;
};

struct DirectoryListing {
  std::vector<DirectoryEntry> entries;  // host-name order
  std::unordered_map<std::string, uint32_t> byDosName;
  // What the listing was built from; compared with the directory's status on each use.
  dev_t device = 0;
  ino_t inode = 0;
  timespec modified{};
  timespec changed{};
  off_t size = 0;
  // False while the directory's time stamps are too recent to prove that a later change
  // would show: the listing is then rebuilt on its next use.
  bool settled = false;

  const DirectoryEntry* find(std::string_view dosName) const;  // dosName in normal form
  const DirectoryEntry* findHost(std::string_view hostName) const;
};

// The host's metadata of every entry of a freshly read listing (find first), in the
// order of its entries.
struct DirectoryStatus {
  std::vector<struct stat> entries;
  dev_t device = 0;
  bool readOnlyFilesystem = false;
};

class DirectoryCache {
 public:
  // The listing of hostDirectory, reused while the directory is unchanged. nullptr, with
  // error set to the host's errno, when the directory cannot be read.
  const DirectoryListing* lookup(const std::string& hostDirectory, int& error);
  // Reads hostDirectory afresh with the metadata of every entry (one stat each), and
  // keeps the listing for the lookups that follow.
  const DirectoryListing* list(const std::string& hostDirectory, DirectoryStatus& status, int& error);
  // Drops the listing of a directory that this process has just changed.
  void forget(const std::string& hostDirectory) { listings_.erase(hostDirectory); }

 private:
  const DirectoryListing* build(const std::string& hostDirectory, DirectoryStatus* status, int& error);
  std::unordered_map<std::string, DirectoryListing> listings_;
};

// hostDirectory + "/" + name, without doubling the root's slash.
std::string joinHostPath(const std::string& hostDirectory, std::string_view name);

}  // namespace platform::dos
