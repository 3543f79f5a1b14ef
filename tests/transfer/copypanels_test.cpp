// F5: which rows are copied, what happens to the selection, and the cases where source
// and target meet (same directory, same image, a file of the same name).
#include <string>

#include "doslist/scan.h"
#include "screen/dialogs.h"
#include "transferfixture.h"
#include "zxformats/hobeta.h"

namespace transfer_test {
namespace {

namespace fs = std::filesystem;
using testing_support::readFile;
using testing_support::writeFile;

class CopyPanelsTest : public TransferTest {
 protected:
  CopyPanelsTest() { makeSampleTree(); }
  fs::path target() const { return drive / "DST" / "TARGET.TRD"; }
  const SpectrumFile screenFile{fileHeader("Screen$", 'C', 16384, 6912), 27, picture};
};

TEST_F(CopyPanelsTest, WithoutSelectionTheCursorRowIsCopied) {
  showDirectory(left, "SRC");
  showContainer(right, "DST", "TARGET.TRD");
  left.dosCursor = rowOf(left, "GAME.$B");
  copy(left, right);
  EXPECT_TRUE(imageFiles(target()) == (std::vector<SpectrumFile>{resident, game}));
  EXPECT_EQ(left.dosSelectedCount, 0);
  EXPECT_EQ(left.dosSelectedBytes, 0);

  // And from an image: only the cursor row leaves.
  showContainer(left, "SRC", "DISK.TRD");
  showDirectory(right, "DST");
  left.imageCursor = 2;
  Snapshot before = snapshot(drive.path());
  copy(left, right);
  EXPECT_EQ(changedPaths(before, snapshot(drive.path())), std::vector<std::string>{"DST/second__.$B"});
}

TEST_F(CopyPanelsTest, ASelectionIgnoresTheCursorRow) {
  showDirectory(left, "SRC");
  showContainer(right, "DST", "TARGET.TRD");
  left.dosCursor = rowOf(left, "GAME.$B");
  selectDosRow(left, rowOf(left, "PIC.SCR"));
  copy(left, right);
  EXPECT_TRUE(imageFiles(target()) == (std::vector<SpectrumFile>{resident, screenFile}));
}

TEST_F(CopyPanelsTest, HobetaDirectoryAndTapeIntoAnImage) {
  showDirectory(left, "SRC");
  showContainer(right, "DST", "TARGET.TRD");
  for (const char* name : {"GAME.$B", "SUB.", "PROG.TAP"}) selectDosRow(left, rowOf(left, name));
  copy(left, right);
  // In list order: the directory, the Hobeta file, the tape file.
  EXPECT_EQ(recorder.messages, (std::vector<std::string>{"Crack no good.", std::string(unsupportedKindMessage)}));
  EXPECT_TRUE(imageFiles(target()) == (std::vector<SpectrumFile>{resident, game}));
  EXPECT_EQ(right.imageCount, 2);
  EXPECT_EQ(left.dosSelectedCount, 0);
  EXPECT_EQ(left.dosSelectedBytes, 0);
}

TEST_F(CopyPanelsTest, RefusedRowsLeaveTheSelectionButAContainerRefusalKeepsIt) {
  showDirectory(left, "SRC");
  for (const char* name : {"SUB.", "DISK.TRD", "PROG.TAP", "SNAP.Z80"}) selectDosRow(left, rowOf(left, name));
  uint64_t bytes = left.dosSelectedBytes;

  showContainer(right, "DST", "BOX.");
  copy(left, right);
  EXPECT_EQ(recorder.messages, std::vector<std::string>{"Crack no good."});
  EXPECT_EQ(left.dosSelectedCount, 4);
  EXPECT_EQ(left.dosSelectedBytes, bytes);
  EXPECT_EQ(left.dosRow(rowOf(left, "SNAP.Z80")).selected, 1);

  Snapshot before = snapshot(drive.path());
  showContainer(right, "DST", "TARGET.TRD");
  copy(left, right);
  std::string refused(unsupportedKindMessage);
  EXPECT_EQ(recorder.messages, (std::vector<std::string>{"Crack no good.", refused, refused, refused}));
  EXPECT_TRUE(changedPaths(before, snapshot(drive.path())).empty());
  EXPECT_EQ(left.dosSelectedCount, 0);
  EXPECT_EQ(left.dosSelectedBytes, 0);
  for (uint16_t i = 1; i <= left.dosCount; ++i) EXPECT_EQ(left.dosRow(i).selected, 0) << i;
}

TEST_F(CopyPanelsTest, RowsFiveAndSevenOfTenInThatOrder) {
  std::vector<SpectrumFile> ten;
  for (int i = 1; i <= 10; ++i) ten.push_back(spectrumFile("file" + std::to_string(i), 'C', 256 * i - 10, i, i * 20));
  makeImage(drive / "SRC" / "TEN.TRD", ten);
  showContainer(left, "SRC", "TEN.TRD");
  showContainer(right, "DST", "TARGET.TRD");
  left.imageCursor = 1;
  selectImageRow(left, 7);
  selectImageRow(left, 5);
  copy(left, right);
  EXPECT_TRUE(recorder.messages.empty());
  EXPECT_TRUE(imageFiles(target()) == (std::vector<SpectrumFile>{resident, ten[4], ten[6]}));
  EXPECT_EQ(right.imageCount, 3);
  EXPECT_EQ(left.imageSelectedCount, 0);
  EXPECT_EQ(left.imageSelectedBytes, 0);
}

TEST_F(CopyPanelsTest, BothDosPanelsOnOneDirectoryChangeNothing) {
  showDirectory(left, "SRC");
  showDirectory(right, "SRC");
  selectAllDosRows(left);  // ".." and the subdirectory included
  Snapshot before = snapshot(drive.path());
  copy(left, right);
  EXPECT_TRUE(changedPaths(before, snapshot(drive.path())).empty());
  EXPECT_TRUE(fs::is_directory(drive / "SRC" / "SUB"));
  EXPECT_EQ(left.dosSelectedCount, 0);
}

TEST_F(CopyPanelsTest, AnExistingHobetaFileIsReplacedWithoutAQuestion) {
  writeFile(drive / "DST" / "second__.$B", hobetaBytes(spectrumFile("second", 'B', 5000, 20, 9)));
  showContainer(left, "SRC", "DISK.TRD");
  showDirectory(right, "DST");
  left.imageCursor = 2;
  copy(left, right);
  EXPECT_EQ(recorder.keyWaits, 0);
  EXPECT_TRUE(readFile(drive / "DST" / "second__.$B") == hobetaBytes(second));
}

TEST_F(CopyPanelsTest, BothImagePanelsOnOneImageAppendTheFilesAgain) {
  showContainer(left, "SRC", "DISK.TRD");
  showContainer(right, "SRC", "DISK.TRD");
  selectAllImageRows(left);
  copy(left, right);
  EXPECT_TRUE(recorder.messages.empty());
  EXPECT_TRUE(imageFiles(drive / "SRC" / "DISK.TRD") == (std::vector<SpectrumFile>{first, second, first, second}));
  EXPECT_EQ(right.imageCount, 4);
  EXPECT_EQ(left.imageCount, 2) << "the source's catalogue is not read again";
}

TEST_F(CopyPanelsTest, AdderResultsShowTheirMessages) {
  // A catalogue of 128 files refuses the next one; a source that cannot be opened is an I/O error.
  std::vector<SpectrumFile> full(128, spectrumFile("filler", 'C', 10, 1, 0));
  makeImage(drive / "DST" / "FULL.TRD", full);
  showDirectory(left, "SRC");
  showContainer(right, "DST", "FULL.TRD");
  selectDosRow(left, rowOf(left, "GAME.$B"));
  copy(left, right);
  EXPECT_EQ(recorder.messages, std::vector<std::string>{"To many files in TRD file."});

  showContainer(right, "DST", "TARGET.TRD");
  fs::permissions(drive / "SRC" / "GAME.$B", fs::perms::owner_write, fs::perm_options::remove);
  left.dosCursor = rowOf(left, "GAME.$B");
  copy(left, right);
  EXPECT_EQ(recorder.messages, std::vector<std::string>{"I/O Error."});

  fs::permissions(drive / "SRC" / "GAME.$B", fs::perms::owner_write, fs::perm_options::add);
  showContainer(left, "SRC", "GAME.$B");
  fs::permissions(drive / "SRC" / "GAME.$B", fs::perms::owner_write, fs::perm_options::remove);
  copy(left, right);
  EXPECT_EQ(recorder.messages, std::vector<std::string>{"I/O error."});
  EXPECT_TRUE(imageFiles(target()) == std::vector<SpectrumFile>{resident});
}

TEST_F(CopyPanelsTest, AnEmptyListHasNoCursorRowToCopy) {
  // An empty image keeps its cursor on row 1, where there is no file; an empty root
  // directory has its cursor on row 0.
  makeImage(drive / "SRC" / "EMPTY.TRD", {});
  testing_support::TempDir emptyRoot;
  machine.dos.mount('D', emptyRoot.path(), platform::dos::HostDriveKind::fixed);
  Snapshot before = snapshot(drive.path());
  showContainer(left, "SRC", "EMPTY.TRD");
  ASSERT_EQ(left.imageCount, 0);
  ASSERT_EQ(left.imageCursor, 1);
  showDirectory(right, "DST");
  copy(left, right);
  showContainer(right, "DST", "TARGET.TRD");
  copy(left, right);
  left.mode = dosMode;
  left.path = "D:\\";
  scanDirectory(left);
  ASSERT_EQ(left.dosCount, 0);
  ASSERT_EQ(left.dosCursor, 0);
  copy(left, right);
  EXPECT_TRUE(recorder.messages.empty());
  EXPECT_TRUE(changedPaths(before, snapshot(drive.path())).empty());
}

TEST_F(CopyPanelsTest, AFailedWriteLeavesTheOldFileInPlace) {
  using platform::dos::FaultPlan;
  const std::string old = hobetaBytes(spectrumFile("old", 'C', 3000, 12, 7));
  writeFile(drive / "DST" / "DISK.TRD", old);
  writeFile(drive / "DST" / "second__.$B", old);
  for (FaultPlan plan : {FaultPlan{.failWriteNumber = 1}, FaultPlan{.failWriteNumber = 2}, FaultPlan{.failAfterBytes = 300}}) {
    SCOPED_TRACE(plan.failWriteNumber ? "write " + std::to_string(plan.failWriteNumber) + " fails" : "the disk fills");
    Snapshot before = snapshot(drive.path());

    showDirectory(left, "SRC");
    showDirectory(right, "DST");
    left.dosCursor = rowOf(left, "DISK.TRD");
    machine.dos.setFaultPlan(plan);
    copy(left, right);
    machine.dos.clearFaultPlan();
    EXPECT_TRUE(readFile(drive / "DST" / "DISK.TRD") == old) << "copy of a DOS file";

    // The extraction writes its Hobeta file in one write: a second one is not there to fail.
    if (plan.failWriteNumber != 2) {
      showContainer(left, "SRC", "DISK.TRD");
      left.imageCursor = 2;
      machine.dos.setFaultPlan(plan);
      copy(left, right);
      machine.dos.clearFaultPlan();
      EXPECT_TRUE(readFile(drive / "DST" / "second__.$B") == old) << "file out of an image";
    }

    EXPECT_TRUE(changedPaths(before, snapshot(drive.path())).empty()) << "nothing left behind";
  }
}

}  // namespace
}  // namespace transfer_test
