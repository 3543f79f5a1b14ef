// Where an append may write, from the catalogue's records alone.
#include <gtest/gtest.h>

#include <vector>

#include "zxformats/appendroom.h"

namespace {

// A catalogue of records given as (first name byte, sectors, linear first sector).
struct Record {
  uint8_t firstByte;
  uint8_t sectors;
  uint16_t first;
};

std::vector<uint8_t> catalogueOf(std::initializer_list<Record> records) {
  std::vector<uint8_t> catalogue(2048);
  size_t at = 0;
  for (Record r : records) {
    catalogue[at] = r.firstByte;
    catalogue[at + 13] = r.sectors;
    catalogue[at + 14] = uint8_t(r.first % 16);
    catalogue[at + 15] = uint8_t(r.first / 16);
    at += 16;
  }
  return catalogue;
}

TEST(AppendRoom, TheRunMustLieOutsideTrackZeroPastEveryLiveFileAndOnTheDisk) {
  struct Case {
    const char* what;
    std::vector<uint8_t> catalogue;
    uint8_t record;
    uint32_t first, count;
    bool free;
  };
  const auto empty = catalogueOf({});
  // A file at 16..20, a deleted one at 21..30, a file at 31..32, then the end marker and a
  // record past it that the catalogue does not list.
  const auto three = catalogueOf({{'a', 5, 16}, {1, 10, 21}, {'c', 2, 31}, {0, 0, 0}, {'x', 9, 40}});
  const Case cases[] = {
      {"first data sector", empty, 0, 16, 10, true},
      {"inside track 0", empty, 0, 15, 1, false},
      {"over the catalogue", empty, 0, 0, 3, false},
      {"ends on the last sector", empty, 0, 2550, 10, true},
      {"ends past the disk", empty, 0, 2551, 10, false},
      {"starts past the disk", empty, 0, 2560, 1, false},
      {"right after the last live file", three, 3, 33, 4, true},
      {"inside the last live file", three, 3, 32, 4, false},
      {"over the deleted file, before a live one", three, 3, 21, 4, false},
      {"after a record past the end marker", three, 3, 33, 20, true},
      {"slot of a live record", three, 2, 33, 1, false},
      {"slot of a deleted record", three, 1, 33, 1, true},
      {"slot past the end marker", three, 4, 50, 1, false},
  };
  for (const Case& c : cases) EXPECT_EQ(appendRoomIsFree(c.catalogue, c.record, c.first, c.count), c.free) << c.what;
}

TEST(AppendRoom, ListedRecordsEndAtTheMarkerOrAtOneHundredTwentyEight) {
  EXPECT_EQ(listedRecords(catalogueOf({})), 0);
  EXPECT_EQ(listedRecords(catalogueOf({{'a', 1, 16}, {1, 1, 17}, {0, 0, 0}, {'b', 1, 18}})), 2);
  std::vector<uint8_t> full(2048, 'f');
  EXPECT_EQ(listedRecords(full), 128);
  EXPECT_EQ(listedRecords(std::span<const uint8_t>(full.data(), 40)), 2) << "a cut catalogue";
}

}  // namespace
