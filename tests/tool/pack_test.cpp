// pack, and rm --pack, of images whose files cannot all be read: damaged input refused with
// the image untouched, or a pack that goes ahead when only deleted files are out of reach.
#include <gtest/gtest.h>

#include "support/testmachine.h"
#include "tool/toolrun.h"
#include "tool/tooltest.h"

namespace {

using namespace tooltest;
using testing_support::readFile;
using testing_support::writeFile;

constexpr size_t sector = 256;

// Three files of 4 sectors from track 1 (sectors 16 to 27); the middle one deleted when asked.
Bytes threeFiles(bool middleDeleted) {
  return trdOf({{"first   ", 'C', 0, 1024, 4}, {"middle  ", 'C', 0, 1024, 4, middleDeleted}, {"last    ", 'C', 0, 1024, 4}});
}

Bytes withRecordOnTrack(Bytes image, int record, uint8_t track) {
  image[record * 16 + 15] = track;
  return image;
}

Bytes cutAt(Bytes image, size_t bytes) {
  image.resize(bytes);
  return image;
}

TEST(ToolPack, AFileOutOfReachIsDamagedInputUnlessOnlyDeletedFilesAreOut) {
  struct Case {
    const char* what;
    Bytes image;
    std::vector<std::string> args;  // after the image
    int code;
    const char* reason;  // part of the one line on standard error, for exit 3
  } cases[] = {
      {"live record past the end of the disk", withRecordOnTrack(threeFiles(false), 2, 200), {"pack"}, 3,
       "record 2 runs past the end of the disk"},
      {"cut inside a live file", cutAt(threeFiles(false), 26 * sector), {"pack"}, 3,
       "record 2 ends at byte 7168, the cut image at byte 6656"},
      {"cut inside a live file, another removed", cutAt(threeFiles(false), 26 * sector), {"rm", "first", "--pack"}, 3,
       "record 2 ends at byte 7168"},
      {"deleted record past the end of the disk", withRecordOnTrack(threeFiles(true), 1, 200), {"pack"}, 0, ""},
      {"the record past the end is the one removed", withRecordOnTrack(threeFiles(false), 1, 200),
       {"rm", "middle", "--pack"}, 0, ""},
      {"cut inside a deleted file only", withRecordOnTrack(cutAt(threeFiles(true), 28 * sector), 1, 2), {"pack"}, 0, ""},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    ToolDir dir;
    writeFile(dir / "disk.trd", text(c.image));
    std::vector<std::string> args = {c.args[0], "disk.trd"};
    args.insert(args.end(), c.args.begin() + 1, c.args.end());
    ToolResult r = dir.run(args);
    EXPECT_EQ(r.exitCode, c.code) << r.err;
    EXPECT_EQ(entriesOf(dir.path()), std::set<std::string>{"disk.trd"});
    if (c.code != 3) {
      EXPECT_EQ(dir.run({"check", "disk.trd"}).exitCode, 0) << "the packed image is sound";
      continue;
    }
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_NE(r.err.find("disk.trd: "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(c.reason), std::string::npos) << r.err;
    EXPECT_TRUE(readFile(dir / "disk.trd") == text(c.image));
  }
}

TEST(ToolPack, ACutImageStaysCutAtItsLength) {
  // A live file behind a deleted one; the image cut just after it, as the real cut ones are.
  Bytes cut = cutAt(threeFiles(true), 28 * sector);
  Bytes full = cut;
  full.resize(655360, 0);
  ToolDir dir;
  writeFile(dir / "cut.trd", text(cut));
  writeFile(dir / "full.trd", text(full));
  ASSERT_EQ(dir.run({"pack", "full.trd"}).exitCode, 0);
  ToolResult r = dir.run({"pack", "cut.trd"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(readFile(dir / "cut.trd") == readFile(dir / "full.trd").substr(0, cut.size()));

  // Nothing to pack in a cut image: it stays as it was.
  dir.file("enjoy.trd", cutWithAnOverlongRecord());
  EXPECT_EQ(dir.run({"pack", "enjoy.trd"}).exitCode, 0);
  EXPECT_TRUE(readFile(dir / "enjoy.trd") == cutWithAnOverlongRecord());
}

}  // namespace
