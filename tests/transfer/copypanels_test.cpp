// F5: which rows are copied, what happens to the selection, and the cases where source
// and target meet (same directory, same image, a file of the same name).
#include <string>

#include "doslist/scan.h"
#include "screen/colours.h"
#include "screen/dialogs.h"
#include "screen/keys.h"
#include "panel/flags.h"
#include "transferfixture.h"
#include "zxformats/hobeta.h"

namespace transfer_test {
namespace {

namespace fs = std::filesystem;
using testing_support::readFile;
using testing_support::writeFile;

// GoogleTest makes a new fixture object for each test, so the constructor lays out the sample tree
// again before a test body runs and no test may count on what another one wrote.
class CopyPanelsTest : public TransferTest {
 protected:
  CopyPanelsTest() { makeSampleTree(); }
  fs::path target() const { return drive / "DST" / "TARGET.TRD"; }
  // The picture fills its sectors exactly: 27 * 256 = 6912 bytes, so there is no padding to
  // compare.
  const SpectrumFile screenFile{fileHeader("Screen$", 'C', 16384, 6912), 27, picture};
};

TEST_F(CopyPanelsTest, WithoutSelectionTheCursorRowIsCopied) {
  showDirectory(left, "SRC");
  showContainer(right, "DST", "TARGET.TRD");
  // A row number belongs to the listing it was looked up in, so the directory has to be shown
  // before the cursor is placed.
  left.dosCursor = rowOf(left, "GAME.$B");
  copy(left, right);
  EXPECT_TRUE(imageFiles(target()) == (std::vector<SpectrumFile>{resident, game}));
  EXPECT_EQ(left.dosSelectedCount, 0);
  EXPECT_EQ(left.dosSelectedBytes, 0);

  // And from an image: only the cursor row leaves.
  showContainer(left, "SRC", "DISK.TRD");
  showDirectory(right, "DST");
  // Image rows count from 1, so row 2 is the file `second`; its DOS name is padded to eight
  // characters with underscores.
  left.imageCursor = 2;
  // Taken after the first copy, whose change to TARGET.TRD would otherwise turn up in the list of
  // changed paths.
  Snapshot before = snapshot(drive.path());
  copy(left, right);
  EXPECT_EQ(changedPaths(before, snapshot(drive.path())), std::vector<std::string>{"DST/second__.$B"});
}

TEST_F(CopyPanelsTest, ASelectionIgnoresTheCursorRow) {
  showDirectory(left, "SRC");
  showContainer(right, "DST", "TARGET.TRD");
  // The cursor stands on a file that could be copied, so if its row were wrongly taken along,
  // `game` would show up in the image.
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
  // A refused row does not end the run: GAME.$B is added although SUB. is refused before it and
  // PROG.TAP after it.
  EXPECT_TRUE(imageFiles(target()) == (std::vector<SpectrumFile>{resident, game}));
  EXPECT_EQ(right.imageCount, 2);
  EXPECT_EQ(left.dosSelectedCount, 0);
  EXPECT_EQ(left.dosSelectedBytes, 0);
}

// The same selection serves both copies. The first target is refused as a whole, before any row is
// handled, so the marks survive and the second copy can use them without selecting again.
TEST_F(CopyPanelsTest, RefusedRowsLeaveTheSelectionButAContainerRefusalKeepsIt) {
  showDirectory(left, "SRC");
  for (const char* name : {"SUB.", "DISK.TRD", "PROG.TAP", "SNAP.Z80"}) selectDosRow(left, rowOf(left, name));
  uint64_t bytes = left.dosSelectedBytes;

  showContainer(right, "DST", "BOX.");
  copy(left, right);
  // Four rows are marked but one message appears, because the refusal concerns the target and not
  // the rows.
  EXPECT_EQ(recorder.messages, std::vector<std::string>{"Crack no good."});
  EXPECT_EQ(left.dosSelectedCount, 4);
  EXPECT_EQ(left.dosSelectedBytes, bytes);
  EXPECT_EQ(left.dosRow(rowOf(left, "SNAP.Z80")).selected, 1);

  Snapshot before = snapshot(drive.path());
  showContainer(right, "DST", "TARGET.TRD");
  copy(left, right);
  std::string refused(unsupportedKindMessage);
  // Here the rows are refused one by one: SUB. gives the first message, the other three files one
  // each. The list holds the messages of this copy alone.
  EXPECT_EQ(recorder.messages, (std::vector<std::string>{"Crack no good.", refused, refused, refused}));
  EXPECT_TRUE(changedPaths(before, snapshot(drive.path())).empty());
  EXPECT_EQ(left.dosSelectedCount, 0);
  EXPECT_EQ(left.dosSelectedBytes, 0);
  // The counters and the marks on the rows are separate state that must agree, so the marks are
  // checked too. Rows count from 1, hence the inclusive bound.
  for (uint16_t i = 1; i <= left.dosCount; ++i) EXPECT_EQ(left.dosRow(i).selected, 0) << i;
}

TEST_F(CopyPanelsTest, RowsFiveAndSevenOfTenInThatOrder) {
  std::vector<SpectrumFile> ten;
  // Every file differs in name, length and sector count, so a wrong row cannot pass for the right
  // one. File 5 has 256 * 5 - 10 = 1270 bytes in 5 sectors.
  for (int i = 1; i <= 10; ++i) ten.push_back(spectrumFile("file" + std::to_string(i), 'C', 256 * i - 10, i, i * 20));
  makeImage(drive / "SRC" / "TEN.TRD", ten);
  showContainer(left, "SRC", "TEN.TRD");
  showContainer(right, "DST", "TARGET.TRD");
  left.imageCursor = 1;
  // Row 7 is marked before row 5, yet the target must receive 5 first: the copy follows the list,
  // not the order of marking. In the zero-based vector these are ten[4] and ten[6].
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
  // The selection is cleared even though nothing was written.
  EXPECT_EQ(left.dosSelectedCount, 0);
}

// A file of the target's that a copy would replace is asked about, in a box that opens on
// No and leaves the delete box's answer as it was. No and Esc keep the file and the run
// says how many files it did not write; Yes replaces it.
TEST_F(CopyPanelsTest, AnExistingFileIsReplacedOnlyWhenTheUserSaysSo) {
  const std::string old = hobetaBytes(spectrumFile("old", 'C', 3000, 12, 7));
  // Enter presses the button that has the focus; as the box opens on No, it must keep the file
  // just as n and Esc do.
  const struct {
    const char* answers;
    bool replaced;
  } answers[] = {{"n", false}, {"\x1b", false}, {"\r", false}, {"y", true}};
  for (bool fromImage : {true, false}) {
    for (const auto& a : answers) {
      SCOPED_TRACE(std::string(fromImage ? "image to DOS, " : "DOS to DOS, ") + (a.replaced ? "yes" : "no"));
      // Both files are put back in every round, because a round answered Yes has replaced one of
      // them.
      writeFile(drive / "DST" / "second__.$B", old);
      writeFile(drive / "DST" / "GAME.$B", old);
      if (fromImage) {
        showContainer(left, "SRC", "DISK.TRD");
        left.imageCursor = 2;
      } else {
        showDirectory(left, "SRC");
        left.dosCursor = rowOf(left, "GAME.$B");
      }
      showDirectory(right, "DST");
      // Set to a known value before the copy and compared after it, to show that this box does not
      // store its answer there.
      confirmAnswer = 1;
      recorder.shots.clear();
      recorder.type(a.answers);
      copy(left, right);
      std::string name = fromImage ? "second__.$B" : "GAME.$B";
      // Must stop the test here, since front() on an empty vector is undefined.
      ASSERT_FALSE(recorder.shots.empty());
      const testing_support::Shot& box = recorder.shots.front();
      EXPECT_NE(box.text.find(name + " already exists. Replace it?"), std::string::npos);
      EXPECT_EQ(box.attribute(41, 9), confirmFocusColour) << "the box opens on No";
      EXPECT_EQ(confirmAnswer, 1);
      EXPECT_EQ(readFile(drive / "DST" / name) == old, !a.replaced);
      EXPECT_EQ(recorder.messages,
                a.replaced ? std::vector<std::string>{} : std::vector<std::string>{"1 file(s) not written."});
      // The reload is requested whatever the answer, even when no file was written.
      EXPECT_EQ(reloadPending, 1);
    }
  }
}

// A run over several files offers All and None too: each answers for the rest of the run,
// so only the first file asks.
TEST_F(CopyPanelsTest, AllAndNoneAnswerForTheRestOfTheRun) {
  const std::string old = "an older file";
  const std::vector<std::string> names = {"GAME.$B", "PROG.TAP", "SNAP.Z80"};
  for (auto [answer, replaced] : {std::pair{'a', true}, {'\r', false}}) {
    SCOPED_TRACE(answer == 'a' ? "All" : "None");
    for (const std::string& name : names) writeFile(drive / "DST" / name, old);
    showDirectory(left, "SRC");
    showDirectory(right, "DST");
    for (const std::string& name : names) selectDosRow(left, rowOf(left, name));
    recorder.keys.clear();
    if (answer == 'a') {
      recorder.type("a");
    } else {
      // None is reached by moving: the box opens on No, Right twice brings the focus to None and
      // Enter takes it.
      recorder.keys = {testing_support::extended(scanRight), testing_support::extended(scanRight)};
      recorder.type("\r");
    }
    copy(left, right);
    for (const std::string& name : names) EXPECT_EQ(readFile(drive / "DST" / name) != old, replaced) << name;
    // The keys were queued for one question, and all of them were used up by it.
    EXPECT_TRUE(recorder.keys.empty());
    EXPECT_EQ(recorder.messages,
              replaced ? std::vector<std::string>{} : std::vector<std::string>{"3 file(s) not written."});
  }
}

// Copying onto the file itself, or a directory row, replaces nothing and asks nothing.
TEST_F(CopyPanelsTest, ACopyThatReplacesNothingAsksNothing) {
  // A plain file with the name of the source's subdirectory, so the directory row meets an
  // existing name in the target.
  writeFile(drive / "DST" / "SUB", "a file");
  showDirectory(left, "SRC");
  showDirectory(right, "SRC");
  selectAllDosRows(left);
  copy(left, right);
  showDirectory(right, "DST");
  // The copy before this one cleared the selection, so now the cursor row is what gets copied.
  left.dosCursor = rowOf(left, "SUB.");
  copy(left, right);
  EXPECT_EQ(recorder.keyWaits, 0);
  EXPECT_EQ(readFile(drive / "DST" / "SUB"), "a file");
}

TEST_F(CopyPanelsTest, BothImagePanelsOnOneImageAppendTheFilesAgain) {
  showContainer(left, "SRC", "DISK.TRD");
  showContainer(right, "SRC", "DISK.TRD");
  selectAllImageRows(left);
  copy(left, right);
  EXPECT_TRUE(recorder.messages.empty());
  // The run ends after the two rows the source listed at the start; the files it appends to the
  // same image are not picked up in turn.
  EXPECT_TRUE(imageFiles(drive / "SRC" / "DISK.TRD") == (std::vector<SpectrumFile>{first, second, first, second}));
  EXPECT_EQ(right.imageCount, 4);
  EXPECT_EQ(left.imageCount, 2) << "the source's catalogue is not read again";
}

TEST_F(CopyPanelsTest, AdderResultsShowTheirMessages) {
  // A catalogue of 128 files refuses the next one; a source that cannot be opened is an I/O error.
  std::vector<SpectrumFile> full(128, spectrumFile("filler", 'C', 10, 1, 0));
  // The 128 files take one sector each, which leaves plenty of room on the disk, so it is the full
  // catalogue that refuses and not the free space.
  makeImage(drive / "DST" / "FULL.TRD", full);
  showDirectory(left, "SRC");
  showContainer(right, "DST", "FULL.TRD");
  selectDosRow(left, rowOf(left, "GAME.$B"));
  copy(left, right);
  EXPECT_EQ(recorder.messages, std::vector<std::string>{"To many files in TRD file."});

  showContainer(right, "DST", "TARGET.TRD");
  // Only write permission is taken away, and that is enough for the copy to report the source as
  // an error.
  fs::permissions(drive / "SRC" / "GAME.$B", fs::perms::owner_write, fs::perm_options::remove);
  left.dosCursor = rowOf(left, "GAME.$B");
  copy(left, right);
  EXPECT_EQ(recorder.messages, std::vector<std::string>{"I/O Error."});

  // Permission is given back while the panel reads the file as a container, then removed again so
  // that the failure falls in the copy itself.
  fs::permissions(drive / "SRC" / "GAME.$B", fs::perms::owner_write, fs::perm_options::add);
  showContainer(left, "SRC", "GAME.$B");
  fs::permissions(drive / "SRC" / "GAME.$B", fs::perms::owner_write, fs::perm_options::remove);
  copy(left, right);
  // The text differs in case from the one for a DOS row, and both are compared exactly.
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
  // A root directory has no ".." row, so its list can be truly empty, with the cursor on 0.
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
    // The plan is set after the panels are shown and cleared before the result is read back, so
    // only the copy meets the fault.
    machine.dos.setFaultPlan(plan);
    // Yes agrees to the replacement, so the old file survives because the write failed and not
    // because the user kept it.
    recorder.type("y");
    copy(left, right);
    machine.dos.clearFaultPlan();
    EXPECT_TRUE(readFile(drive / "DST" / "DISK.TRD") == old) << "copy of a DOS file";

    // The extraction writes its Hobeta file in one write: a second one is not there to fail.
    if (plan.failWriteNumber != 2) {
      showContainer(left, "SRC", "DISK.TRD");
      left.imageCursor = 2;
      machine.dos.setFaultPlan(plan);
      recorder.type("y");
      copy(left, right);
      machine.dos.clearFaultPlan();
      EXPECT_TRUE(readFile(drive / "DST" / "second__.$B") == old) << "file out of an image";
    }

    // Compares the whole drive, so a partly written or temporary file left by a failed copy would
    // be noticed as well.
    EXPECT_TRUE(changedPaths(before, snapshot(drive.path())).empty()) << "nothing left behind";
  }
}

}  // namespace
}  // namespace transfer_test
