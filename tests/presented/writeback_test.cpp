// The writers that replace a whole image (a pack, a new image of the same name, one of
// several hard links written over where it is) and a write another program overtook, on
// presented files: each lands in the file's own form, or not at all, and leaves no
// temporary behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "containers/scl.h"
#include "containers/scldisk.h"
#include "containers/trdimage.h"
#include "presented/containerpresenter.h"
#include "presented/containerbytes.h"
#include "support/testmachine.h"
#include "support/zximages.h"
#include "files/filecopy.h"
#include "zxformats/imagepacker.h"
#include "zxformats/imagewriter.h"

namespace {

namespace fs = std::filesystem;
using testing_support::readFile;
using testing_support::writeFile;

using presentedtest::bytesOf;
using presentedtest::liveNames;


class WriteBackTest : public testing_support::MachineTest {
 protected:
  presented::ContainerPresenter presenter;
  WriteBackTest() { machine.dos.setPresentedFiles(&presenter); }

  size_t entries() const { return static_cast<size_t>(std::distance(fs::directory_iterator(drive.path()), {})); }
};

TEST_F(WriteBackTest, APackedCutImageKeepsItsLiveFilesAndEndsWhereTheyDo) {
  // Three files of one sector, the middle one deleted: cut where the third ends.
  std::string image = testing_support::imageOf(
      {{"first", 'C', 32768, 256, 1}, {"\x01gone", 'C', 32768, 256, 1}, {"third", 'C', 32768, 256, 1}});
  writeFile(drive / "disk.trd", image.substr(0, 4096 + 3 * 256));
  ASSERT_TRUE(packImage("C:\\DISK.TRD"));
  std::string packed = readFile(drive / "disk.trd");
  EXPECT_EQ(packed.size(), 4096u + 2 * 256);
  Container after = readTrdImage(bytesOf(packed), packed.size());
  EXPECT_EQ(liveNames(after), (std::vector<std::string>{"first", "third"}));
  EXPECT_EQ(after.deletedCount, 0);
  EXPECT_EQ(entries(), 1u);
}

TEST_F(WriteBackTest, ANewImageOverAnSclArchiveOrOneOfItsHardLinksMakesItAnEmptyArchive) {
  for (bool linked : {false, true}) {
    SCOPED_TRACE(linked ? "hard-linked: written over where it is" : "replaced by rename");
    for (const auto& entry : fs::directory_iterator(drive.path())) fs::remove_all(entry.path());
    std::vector<uint8_t> scl;
    ASSERT_TRUE(sclOfDisk(bytesOf(testing_support::threeFileDisk()), scl));
    writeFile(drive / "disk.scl", std::string(scl.begin(), scl.end()));
    if (linked) fs::create_hard_link(drive / "disk.scl", drive / "other.scl");
    ASSERT_TRUE(createImage("C:\\DISK.SCL", "empty"));
    std::string written = readFile(drive / "disk.scl");
    Container after = readScl(bytesOf(written));
    ASSERT_EQ(after.result, ReadResult::ok) << after.problem;
    EXPECT_FALSE(after.checkValueBad);
    EXPECT_TRUE(after.files.empty());
    if (linked) {
      EXPECT_EQ(readFile(drive / "other.scl"), written);
    }
    EXPECT_EQ(entries(), linked ? 2u : 1u);
  }
}

TEST_F(WriteBackTest, ADiskPutUnderANewSclNameBecomesAnSclFileAndACopiedImageStaysWhole) {
  writeFile(drive / "disk.trd", testing_support::threeFileDisk());
  // A new image named as an SCL file, and a copy of a whole image under a TRD name.
  ASSERT_TRUE(createImage("C:\\NEW.SCL", "empty"));
  ASSERT_TRUE(copyDosFile("C:\\DISK.TRD", "C:\\COPY.TRD"));
  Container made = readScl(bytesOf(readFile(drive / "NEW.SCL")));
  ASSERT_EQ(made.result, ReadResult::ok) << made.problem;
  EXPECT_TRUE(made.files.empty());
  EXPECT_EQ(readFile(drive / "COPY.TRD"), testing_support::threeFileDisk());
  EXPECT_EQ(entries(), 3u);
}

TEST_F(WriteBackTest, BytesWrittenAfterAnotherProgramChangedTheFileAreRefused) {
  std::vector<uint8_t> scl;
  ASSERT_TRUE(sclOfDisk(bytesOf(testing_support::threeFileDisk()), scl));
  writeFile(drive / "disk.scl", std::string(scl.begin(), scl.end()));
  auto& dos = machine.dos;
  platform::dos::Handle handle = 0;
  ASSERT_TRUE(dos.open("C:\\DISK.SCL", platform::dos::OpenMode::readWrite, handle));
  int32_t size = 0;
  ASSERT_TRUE(dos.fileSize(handle, size));
  EXPECT_EQ(size, 655360);
  uint32_t done = 0;
  uint8_t byte = 0x55;
  ASSERT_TRUE(dos.write(handle, &byte, 1, done));
  // Another program's archive in its place meanwhile.
  std::vector<uint8_t> theirs = writeScl({});
  writeFile(drive / "other", std::string(theirs.begin(), theirs.end()));
  fs::rename(drive / "other", drive / "disk.scl");
  EXPECT_FALSE(dos.close(handle));
  EXPECT_EQ(readFile(drive / "disk.scl"), std::string(theirs.begin(), theirs.end()));
}

}  // namespace
