// The writers that replace a whole image (a pack, a new image of the same name, one of
// several hard links written over where it is), a copy of a presented file, and a write
// another program overtook, on presented files: each lands in the file's own form, or not
// at all, and leaves no temporary behind.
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

TEST_F(WriteBackTest, AWrittenCutImageKeepsItsLiveFilesAndItsLength) {
  // Three files of one sector and sectors past them that a loader may read by number: a
  // delete keeps those bytes, and a pack (which clears what it frees) the file's length.
  std::string image = testing_support::imageOf(
      {{"first", 'C', 32768, 256, 1}, {"second", 'C', 32768, 256, 1}, {"third", 'C', 32768, 256, 1}});
  std::string cut = image.substr(0, 4096 + 3 * 256) + std::string(2 * 256, '\xAA');
  writeFile(drive / "disk.trd", cut);
  ASSERT_TRUE(markDeleted("C:\\DISK.TRD", 1));
  std::string marked = readFile(drive / "disk.trd");
  ASSERT_EQ(marked.size(), cut.size());
  EXPECT_EQ(marked.substr(4096), cut.substr(4096));
  ASSERT_TRUE(packImage("C:\\DISK.TRD"));
  std::string packed = readFile(drive / "disk.trd");
  EXPECT_EQ(packed.size(), cut.size());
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

TEST_F(WriteBackTest, ANewImageUnderAnSclNameBecomesAnSclFile) {
  ASSERT_TRUE(createImage("C:\\NEW.SCL", "empty"));
  Container made = readScl(bytesOf(readFile(drive / "NEW.SCL")));
  ASSERT_EQ(made.result, ReadResult::ok) << made.problem;
  EXPECT_TRUE(made.files.empty());
  EXPECT_EQ(entries(), 1u);
}

TEST_F(WriteBackTest, ACopyOfAPresentedFileIsTheFileItselfAndReplacesOneAsTheFileItIs) {
  std::string image = testing_support::threeFileDisk();
  std::vector<uint8_t> scl;
  ASSERT_TRUE(sclOfDisk(bytesOf(image), scl));
  // An SCL archive with bytes after its check value, a cut image, and a zip of an image
  // and a note: each copied into a folder where a presented file of its name is already.
  fs::create_directory(drive / "to");
  writeFile(drive / "disk.scl", std::string(scl.begin(), scl.end()) + "tail");
  writeFile(drive / "cut.trd", image.substr(0, 8192));
  writeFile(drive / "disk.trd", image);
  writeFile(drive / "note.txt", "beside the image\n");
  std::vector<std::string> argv = {"/usr/bin/zip", "-q", "set.zip", "disk.trd", "note.txt"};
  ASSERT_EQ(testing_support::runProcess(argv, drive.path(), "/dev/null", "/dev/null", "/dev/null"), 0);
  argv = {"/usr/bin/zip", "-q", "to/set.zip", "cut.trd"};
  ASSERT_EQ(testing_support::runProcess(argv, drive.path(), "/dev/null", "/dev/null", "/dev/null"), 0);
  std::vector<uint8_t> empty = writeScl({});
  writeFile(drive / "to" / "disk.scl", std::string(empty.begin(), empty.end()));
  writeFile(drive / "to" / "cut.trd", testing_support::imageOf({}).substr(0, 4096));
  for (const char* name : {"SET.ZIP", "DISK.SCL", "CUT.TRD"}) {
    platform::dos::FindState search;
    platform::dos::FindResult found;
    ASSERT_TRUE(machine.dos.findFirst(std::string("C:\\TO\\") + name, 0, search, found));
    ASSERT_EQ(found.size, 655360) << name << " is presented before the copy";
  }
  for (const char* name : {"SET.ZIP", "DISK.SCL", "CUT.TRD"}) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(copyDosFile(std::string("C:\\") + name, std::string("C:\\TO\\") + name));
  }
  for (const char* name : {"set.zip", "disk.scl", "cut.trd"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(readFile(drive / "to" / name), readFile(drive / name));
  }
  EXPECT_EQ(std::distance(fs::directory_iterator(drive / "to"), {}), 3);
  // Presented again once the copy is made.
  platform::dos::FindState search;
  platform::dos::FindResult found;
  ASSERT_TRUE(machine.dos.findFirst("C:\\TO\\SET.ZIP", 0, search, found));
  EXPECT_EQ(found.size, 655360);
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
