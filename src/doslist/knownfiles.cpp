#include "doslist/knownfiles.h"

#include <algorithm>

namespace {

// The panels show two directories; a few more are kept for going back and forth.
constexpr size_t keptDirectories = 8;

// Inode numbers come in runs: mixed, so that a run does not fill one stretch of places.
size_t placeOf(uint64_t inode) { return static_cast<size_t>((inode * 0x9e3779b97f4a7c15) >> 20); }

}  // namespace

void KnownFiles::beginScan(const std::string& directory) {
  ++scan_;
  auto [it, fresh] = directories_.try_emplace(directory);
  it->second.lastUse = scan_;
  if (fresh && directories_.size() > keptDirectories) {
    auto oldest = std::min_element(directories_.begin(), directories_.end(),
                                   [](const auto& a, const auto& b) { return a.second.lastUse < b.second.lastUse; });
    directories_.erase(oldest);
  }
  current_ = &it->second;
}

KnownFiles::File* KnownFiles::Directory::find(uint64_t inode) {
  if (files.empty()) return nullptr;
  size_t mask = files.size() - 1;
  for (size_t at = placeOf(inode) & mask;; at = (at + 1) & mask) {
    if (files[at].inode == inode) return &files[at];
    if (files[at].inode == 0) return nullptr;
  }
}

KnownFiles::File& KnownFiles::Directory::insert(uint64_t inode) {
  if (File* file = find(inode)) return *file;
  // At most four places in five taken.
  if ((count + 1) * 5 > files.size() * 4) {
    std::vector<File> old(std::max<size_t>(16, files.size() * 2));
    old.swap(files);
    count = 0;
    for (const File& file : old)
      if (file.inode != 0) insert(file.inode).known = file.known;
  }
  size_t mask = files.size() - 1;
  size_t at = placeOf(inode) & mask;
  while (files[at].inode != 0) at = (at + 1) & mask;
  files[at].inode = inode;
  ++count;
  return files[at];
}

uint8_t KnownFiles::read(const platform::dos::FindResult& entry, const std::function<uint8_t()>& read) {
  if (current_ == nullptr || entry.version == 0 || entry.inode == 0) return read();
  File* file = current_->find(entry.inode);
  if (file != nullptr && versionPart(file->known) == versionPart(entry.version)) {
    file->known |= metBit;
    return static_cast<uint8_t>(file->known);
  }
  uint8_t value = read();
  current_->insert(entry.inode).known = versionPart(entry.version) | metBit | value;
  return value;
}

bool KnownFiles::knows(const platform::dos::FindResult& entry) const {
  if (current_ == nullptr || entry.version == 0 || entry.inode == 0) return false;
  const File* file = current_->find(entry.inode);
  return file != nullptr && versionPart(file->known) == versionPart(entry.version);
}

void KnownFiles::endCompleteScan() {
  if (current_ == nullptr) return;
  Directory& directory = *current_;
  current_ = nullptr;
  size_t met = std::count_if(directory.files.begin(), directory.files.end(),
                             [](const File& file) { return (file.known & metBit) != 0; });
  if (met < directory.count) {
    // Files the scan did not meet are gone: the rest are placed again without them.
    std::vector<File> old;
    old.swap(directory.files);
    directory.count = 0;
    for (const File& file : old)
      if (file.known & metBit) directory.insert(file.inode).known = file.known;
  }
  for (File& file : directory.files) file.known &= ~metBit;
}
