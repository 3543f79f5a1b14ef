#include "doslist/knownfiles.h"

#include <algorithm>
#include <bit>

namespace {

// The panels show two directories; a few more are kept for going back and forth.
constexpr size_t keptDirectories = 8;

// The first place to look for an inode among size places (a power of two): the top bits
// of a multiplicative hash, so that the runs in which inode numbers come are spread out.
size_t placeOf(uint64_t inode, size_t size) {
  return static_cast<size_t>((inode * 0x9e3779b97f4a7c15) >> (64 - std::countr_zero(size)));
}

}  // namespace

void KnownFiles::beginScan(const std::string& directory) {
  ++scan_;
  auto [it, fresh] = directories_.try_emplace(directory);
  it->second.lastUse = scan_;
  if (fresh && directories_.size() > keptDirectories) {
    auto oldest = std::min_element(directories_.begin(), directories_.end(),
                                   [](const auto& a, const auto& b) { return a.second.lastUse < b.second.lastUse; });
    // The directory just begun has the highest scan number, so it is never the one erased and the
    // iterator stays valid.
    directories_.erase(oldest);
  }
  current_ = &it->second;
}

KnownFiles::File* KnownFiles::Directory::find(uint64_t inode) {
  if (files.empty()) return nullptr;
  size_t mask = files.size() - 1;
  for (size_t at = placeOf(inode, files.size());; at = (at + 1) & mask) {
    if (files[at].inode == inode) return &files[at];
    if (files[at].inode == 0) return nullptr;
  }
}

KnownFiles::File& KnownFiles::Directory::insert(uint64_t inode) {
  // At most four places in five taken.
  if ((count + 1) * 5 > files.size() * 4) {
    std::vector<File> old(std::max<size_t>(16, files.size() * 2));
    old.swap(files);
    count = 0;
    for (const File& file : old)
      if (file.inode != 0) insert(file.inode).known = file.known;
  }
  size_t mask = files.size() - 1;
  size_t at = placeOf(inode, files.size());
  while (files[at].inode != 0) at = (at + 1) & mask;
  files[at].inode = inode;
  ++count;
  return files[at];
}

uint8_t KnownFiles::read(const platform::dos::FindResult& entry, const std::function<uint8_t()>& read) {
  if (std::optional<uint8_t> value = known(entry)) return *value;
  uint8_t value = read();
  learn(entry, value);
  return value;
}

std::optional<uint8_t> KnownFiles::known(const platform::dos::FindResult& entry) {
  if (current_ == nullptr || entry.version == 0 || entry.inode == 0) return std::nullopt;
  File* file = current_->find(entry.inode);
  if (file == nullptr || versionPart(file->known) != versionPart(entry.version)) return std::nullopt;
  file->known |= metBit;
  return static_cast<uint8_t>(file->known);
}

void KnownFiles::learn(const platform::dos::FindResult& entry, uint8_t value) {
  if (current_ == nullptr || entry.version == 0 || entry.inode == 0) return;
  File* file = current_->find(entry.inode);
  (file != nullptr ? *file : current_->insert(entry.inode)).known = versionPart(entry.version) | metBit | value;
}

void KnownFiles::Directory::erase(uint64_t inode) {
  size_t mask = files.size() - 1;
  size_t at = static_cast<size_t>(find(inode) - files.data());
  // The files after it in its run move back where they may, so that none is cut off from
  // its first place by the gap.
  for (size_t next = (at + 1) & mask; files[next].inode != 0; next = (next + 1) & mask) {
    size_t home = placeOf(files[next].inode, files.size());
    bool between = at <= next ? (at < home && home <= next) : (at < home || home <= next);
    if (between) continue;
    files[at] = files[next];
    at = next;
  }
  files[at] = File{};
  --count;
}

void KnownFiles::endCompleteScan() {
  if (current_ == nullptr) return;
  Directory& directory = *current_;
  current_ = nullptr;
  // Files the scan did not meet are gone.
  std::vector<uint64_t> gone;
  for (File& file : directory.files) {
    if (file.inode != 0 && (file.known & metBit) == 0) gone.push_back(file.inode);
    file.known &= ~metBit;
  }
  for (uint64_t inode : gone) directory.erase(inode);
}
