#include "doslist/knownfiles.h"

#include <algorithm>

namespace {

// The panels show two directories; a few more are kept for going back and forth.
constexpr size_t keptDirectories = 8;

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

uint8_t KnownFiles::read(const platform::dos::FindResult& entry, const std::function<uint8_t()>& read) {
  if (current_ == nullptr || entry.version == 0) return read();
  auto it = current_->files.find(entry.inode);
  if (it != current_->files.end() && versionPart(it->second) == versionPart(entry.version)) {
    it->second |= metBit;
    return static_cast<uint8_t>(it->second);
  }
  uint8_t value = read();
  current_->files.insert_or_assign(entry.inode, versionPart(entry.version) | metBit | value);
  return value;
}

bool KnownFiles::knows(const platform::dos::FindResult& entry) const {
  if (current_ == nullptr || entry.version == 0) return false;
  auto it = current_->files.find(entry.inode);
  return it != current_->files.end() && versionPart(it->second) == versionPart(entry.version);
}

void KnownFiles::endCompleteScan() {
  if (current_ == nullptr) return;
  std::erase_if(current_->files, [](const auto& file) { return (file.second & metBit) == 0; });
  for (auto& [inode, known] : current_->files) known &= ~metBit;
  current_ = nullptr;
}
