// The panels with every TR-DOS container open: an SCL archive, a cut image and a zipped
// image entered, a Hobeta file copied in with F5 and a file deleted with F8; then what the
// host file holds (the zip: nothing new). Without the presenter the same folder shows what
// it always did.
#include "presented/containerpresenter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "containers/scl.h"
#include "containers/scldisk.h"
#include "containers/trdimage.h"
#include "screen/keys.h"
#include "shell/program.h"
#include "presented/containerbytes.h"
#include "support/testmachine.h"
#include "support/zximages.h"

namespace {

namespace fs = std::filesystem;
using testing_support::extended;
using testing_support::key;
using testing_support::readFile;
using testing_support::writeFile;

using presentedtest::bytesOf;
using presentedtest::liveNames;

// Two files of one sector each, from track 1: the disk's data ends at 4,608 bytes.
std::string twoFileImage() { return testing_support::imageOf({{"first", 'C', 32768, 256, 1}, {"second", 'C', 24576, 200, 1}}); }

std::string sclOf(const std::string& image) {
  std::vector<uint8_t> scl;
  EXPECT_TRUE(sclOfDisk(bytesOf(image), scl));
  return {scl.begin(), scl.end()};
}


class OpenAllTest : public testing_support::MachineTest {
 protected:
  presented::ContainerPresenter presenter;

  // The drive holds the container (listed first, as an image) and a Hobeta file: the right
  // panel enters the container, the left one copies the Hobeta file into it, then F10.
  int copyHobetaInto() {
    writeFile(drive / "a.$c", testing_support::hobetaOf({"added", 'C', 40000, 300, 2}));
    std::vector<testing_support::ScriptedKey> keys = {key(keyEnter), key(keyTab), extended(scanDown), extended(scanF5)};
    keys.push_back(extended(scanF10));
    host.keys.assign(keys.begin(), keys.end());
    return runUntilExit([] { ::runVelmora(); });
  }
};

TEST_F(OpenAllTest, AHobetaFileCopiedIntoAnSclArchiveOrACutImageGoesBackInItsForm) {
  machine.dos.setPresentedFiles(&presenter);
  struct Case {
    const char* name;
    std::string bytes;
    size_t expectedSize;  // 0: an SCL archive, sized by its files
  };
  std::string image = twoFileImage();
  const Case cases[] = {
      {"disk.scl", sclOf(image), 0},
      // Cut where its data ends; the copied file's two sectors make it longer.
      {"disk.trd", image.substr(0, 4608), 4608 + 512},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto& entry : fs::directory_iterator(drive.path())) fs::remove_all(entry.path());
    writeFile(drive / c.name, c.bytes);
    EXPECT_EQ(copyHobetaInto(), 0);
    std::string written = readFile(drive / c.name);
    Container after = c.expectedSize == 0 ? readScl(bytesOf(written)) : readTrdImage(bytesOf(written), written.size());
    ASSERT_EQ(after.result, ReadResult::ok) << after.problem;
    EXPECT_FALSE(after.checkValueBad);
    EXPECT_EQ(liveNames(after), (std::vector<std::string>{"first", "second", "added"}));
    if (c.expectedSize != 0) {
      EXPECT_EQ(written.size(), c.expectedSize);
    }
    // The first files' sectors are those they had.
    EXPECT_EQ(containerFileBytes(bytesOf(written), after, after.files[1]),
              containerFileBytes(bytesOf(image), readTrdImage(bytesOf(image), image.size()),
                                 readTrdImage(bytesOf(image), image.size()).files[1]));
  }
}

TEST_F(OpenAllTest, AFileDeletedFromAnSclArchiveLeavesItWithTheOthers) {
  machine.dos.setPresentedFiles(&presenter);
  writeFile(drive / "disk.scl", sclOf(twoFileImage()));
  // Into the archive, F8 on its first file, confirmed.
  host.keys = {key(keyEnter), extended(scanF8), key('y'), extended(scanF10)};
  EXPECT_EQ(runUntilExit([] { ::runVelmora(); }), 0);
  std::string written = readFile(drive / "disk.scl");
  Container after = readScl(bytesOf(written));
  ASSERT_EQ(after.result, ReadResult::ok) << after.problem;
  EXPECT_FALSE(after.checkValueBad);
  EXPECT_EQ(liveNames(after), std::vector<std::string>{"second"});
}

TEST_F(OpenAllTest, AZippedImageIsOpenedButNotWrittenAndTheZipStaysAsItWas) {
  machine.dos.setPresentedFiles(&presenter);
  writeFile(drive / "disk.trd", twoFileImage());
  std::vector<std::string> argv = {"/usr/bin/zip", "-q", "disk.zip", "disk.trd"};
  ASSERT_EQ(testing_support::runProcess(argv, drive.path(), "/dev/null", "/dev/null", "/dev/null"), 0);
  fs::remove(drive / "disk.trd");
  std::string zip = readFile(drive / "disk.zip");
  // Its catalogue is shown; the copy into it is refused as a failed write is.
  host.messageAnswer = platform::KeyPress{' ', 0x39};
  EXPECT_EQ(copyHobetaInto(), 0);
  bool listed = false;
  bool refused = false;
  for (const auto& shot : host.shots) {
    listed = listed || (shot.text.find("first") != std::string::npos && shot.text.find("second") != std::string::npos);
    refused = refused || shot.row(0).starts_with(" No free space in TRD file.");
  }
  EXPECT_TRUE(listed);
  EXPECT_TRUE(refused);
  EXPECT_EQ(readFile(drive / "disk.zip"), zip);
  // Nothing is left beside it: no temporary, no copy.
  EXPECT_EQ(std::distance(fs::directory_iterator(drive.path()), fs::directory_iterator()), 2);
  // The search shows it as a disk image, with the attributes of the zip itself.
  platform::dos::FindState search;
  platform::dos::FindResult found;
  ASSERT_TRUE(machine.dos.findFirst("C:\\DISK.ZIP", 0, search, found));
  EXPECT_EQ(found.size, 655360);
  EXPECT_EQ(found.attribute & platform::dos::attrReadOnly, 0);
  // A write to it through a handle is refused, and a handle opened for reading and writing
  // still reads it.
  platform::dos::Handle handle = 0;
  ASSERT_TRUE(machine.dos.open("C:\\DISK.ZIP", platform::dos::OpenMode::readWrite, handle));
  uint8_t byte = 0;
  uint32_t done = 0;
  EXPECT_TRUE(machine.dos.read(handle, &byte, 1, done));
  EXPECT_EQ(done, 1u);
  EXPECT_FALSE(machine.dos.write(handle, &byte, 1, done));
  EXPECT_TRUE(machine.dos.close(handle));
  EXPECT_EQ(readFile(drive / "disk.zip"), zip);
}

TEST_F(OpenAllTest, WithoutThePresenterTheFolderShowsWhatItAlwaysDid) {
  std::string image = twoFileImage();
  writeFile(drive / "disk.scl", sclOf(image));
  writeFile(drive / "cut.trd", image.substr(0, 4608));
  std::string scl = readFile(drive / "disk.scl");
  EXPECT_EQ(copyHobetaInto(), 0);
  EXPECT_EQ(readFile(drive / "disk.scl"), scl);
  EXPECT_EQ(readFile(drive / "cut.trd").size(), 4608u);
  ASSERT_FALSE(host.shots.empty());
  for (const auto& shot : host.shots) {
    EXPECT_EQ(shot.text.find("DISK     SCL"), std::string::npos);
    EXPECT_EQ(shot.text.find("CUT      TRD"), std::string::npos);
  }
}

}  // namespace
