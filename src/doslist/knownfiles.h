#pragma once
// What the scans learned by reading files (a header test, an image's file count), kept
// per directory for the files that have not changed since, so that the repeated scans of
// a directory open each unchanged file once.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/dos/dos.h"

class KnownFiles {
 public:
  // Starts a scan of a directory (its DOS path, as the panel holds it).
  void beginScan(const std::string& directory);
  // True when something is kept of the directory of the scan.
  bool knowsAny() const { return current_ != nullptr && current_->count > 0; }
  // What read(path) gives for the entry: kept from an earlier scan while the file is the
  // same one, unchanged; otherwise read now, and kept when the entry's stamps allow.
  uint8_t read(const platform::dos::FindResult& entry, const std::function<uint8_t()>& read);
  // The two halves of read: what is kept for the entry, if anything (the scan then met
  // it), and keeping what reading gave.
  std::optional<uint8_t> known(const platform::dos::FindResult& entry);
  void learn(const platform::dos::FindResult& entry, uint8_t value);
  // Ends a scan that met every entry of the directory: files it did not meet are forgotten.
  void endCompleteScan();

 private:
  // One file in eight bytes, since a directory may hold tens of thousands: the version
  // less its low 9 bits, whether the running scan met the file, and what reading gave.
  using Known = uint64_t;
  static constexpr Known metBit = 0x100;
  static Known versionPart(uint64_t version) { return version & ~Known{0x1FF}; }
  struct File {
    uint64_t inode = 0;  // 0: a free place (a file of inode 0 is never kept)
    Known known = 0;
  };
  // The files by inode, in open addressing over a power of two of places.
  struct Directory {
    std::vector<File> files;
    size_t count = 0;
    uint64_t lastUse = 0;
    File* find(uint64_t inode);
    // Places a file not yet there.
    File& insert(uint64_t inode);
    // Takes out a file that is there.
    void erase(uint64_t inode);
  };
  std::unordered_map<std::string, Directory> directories_;
  Directory* current_ = nullptr;
  uint64_t scan_ = 0;
};
