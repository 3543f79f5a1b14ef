// What the scans keep of the files they read: reused only for the same file, unchanged.
#include "doslist/knownfiles.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using platform::dos::FindResult;

// Versions are hashes; these differ where a kept one is compared.
FindResult file(uint64_t inode, uint64_t version) { return FindResult{0, 100, "F.TXT", inode, version}; }

TEST(KnownFiles, AFileIsReadAgainOnlyWhenItIsNewOrChanged) {
  KnownFiles known;
  int reads = 0;
  auto reading = [&](uint8_t value) {
    return [&reads, value] {
      ++reads;
      return value;
    };
  };
  struct Step {
    const char* directory;
    FindResult entry;
    uint8_t onDisk;    // what reading the file would give now
    uint8_t expected;  // what the scan is told
    int readsAfter;
  };
  const Step steps[] = {
      {"C:\\A\\", file(7, 0x1100), 1, 1, 1},
      {"C:\\A\\", file(7, 0x1100), 0, 1, 1},  // unchanged: kept, not read
      {"C:\\A\\", file(7, 0x1200), 0, 0, 2},  // changed: read again
      {"C:\\A\\", file(8, 0x1200), 1, 1, 3},  // another file with the same stamps
      {"C:\\A\\", file(9, 0), 1, 1, 4},   // unsettled stamps: read, never kept
      {"C:\\A\\", file(9, 0), 0, 0, 5},
      {"C:\\B\\", file(7, 0x1200), 1, 1, 6},  // each directory keeps its own
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(std::to_string(&step - steps));
    known.beginScan(step.directory);
    EXPECT_EQ(known.read(step.entry, reading(step.onDisk)), step.expected);
    EXPECT_EQ(reads, step.readsAfter);
  }
}

TEST(KnownFiles, ACompleteScanForgetsTheFilesItDidNotMeet) {
  KnownFiles known;
  int reads = 0;
  auto read = [&] {
    ++reads;
    return uint8_t{1};
  };
  known.beginScan("C:\\A\\");
  known.read(file(1, 0x500), read);
  known.read(file(2, 0x500), read);
  known.endCompleteScan();
  known.beginScan("C:\\A\\");
  known.read(file(1, 0x500), read);  // file 2 went
  known.endCompleteScan();
  EXPECT_EQ(reads, 2);
  known.beginScan("C:\\A\\");
  known.read(file(1, 0x500), read);
  known.read(file(2, 0x500), read);  // back, with the same stamps: read again
  EXPECT_EQ(reads, 3);
}

}  // namespace
