// F8 / Del marks files of an image deleted; F6 packs an image, from an image panel or on a
// disk image row of a DOS panel.
#include <filesystem>
#include <map>

#include "dospanel/doskeys.h"
#include "dospanel/packrow.h"
#include "imagepanel/deletepack.h"
#include "imagepaneltest.h"
#include "screen/dialogs.h"
#include "screen/keys.h"
#include "screen/messages.h"

namespace imagepanel_test {
namespace {

namespace fs = std::filesystem;
using testing_support::readFile;

class DeletePackTest : public ImagePanelTest {
 protected:
  // The first name byte of every record.
  std::string firstBytes(const fs::path& image) {
    std::string bytes;
    for (const Record& record : catalogue(readFile(image))) bytes.push_back(record.header[0]);
    return bytes;
  }
  std::vector<TestFile> files = numberedFiles(5);
};

TEST_F(DeletePackTest, DeleteAsksAndMarksTheCursorRowOrTheMarkedRows) {
  struct Case {
    const char* what;
    std::vector<uint16_t> marked;
    const char* answers;
    std::string firstBytes;  // afterwards
  } cases[] = {
      {"cursor row, Yes", {}, "y", "ff\x01" "ff"},
      {"cursor row, No", {}, "n", "fffff"},
      {"cursor row, Esc", {}, "\x1B", "fffff"},
      {"cursor row, Enter on No", {}, "\r", "fffff"},
      {"marked rows, Yes", {1, 4, 5}, "y", "\x01" "ff\x01\x01"},
      {"marked rows, No", {1, 4, 5}, "n", "fffff"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    put("IMG/X.TRD", imageBytes(files));
    std::string before = readFile(host("IMG/X.TRD"));
    open(right, "IMG", "X.TRD");
    right.imageCursor = 3;
    markRows(right, c.marked);
    confirmAnswer = 0;
    asked = {};
    keyAnswered(right, 0, scanF8, c.answers);
    EXPECT_EQ(asked.redrawPending, 1);
    EXPECT_EQ(firstBytes(host("IMG/X.TRD")), c.firstBytes);
    std::string panelFirstBytes;
    for (uint16_t i = 1; i <= right.imageCount; ++i) panelFirstBytes.push_back(right.imageRow(i).header.name[0]);
    EXPECT_EQ(panelFirstBytes, c.firstBytes);
    bool answeredYes = c.answers[0] == 'y';
    if (answeredYes) {
      EXPECT_EQ(right.imageSelectedCount, 0);
      EXPECT_EQ(right.imageSelectedBytes, 0);
      // Only the records and the deleted count change.
      std::string after = readFile(host("IMG/X.TRD"));
      int changed = 0;
      for (size_t i = 0; i < after.size(); ++i) changed += after[i] != before[i];
      EXPECT_EQ(changed, static_cast<int>(c.marked.size() == 0 ? 1 : c.marked.size()) + 1);
      EXPECT_EQ(static_cast<size_t>(static_cast<uint8_t>(after[2048 + 244])), c.marked.empty() ? 1 : c.marked.size());
    } else {
      EXPECT_EQ(readFile(host("IMG/X.TRD")), before);
    }
  }
}

TEST_F(DeletePackTest, DelIsF8AndAHobetaFileIsOnlyReloaded) {
  put("IMG/X.TRD", imageBytes(files));
  open(right, "IMG", "X.TRD");
  keyAnswered(right, 0, scanDel, "y");
  EXPECT_EQ(firstBytes(host("IMG/X.TRD")), "\x01" "ffff");

  std::string hobeta = hobetaBytes({"game", 'B', 10, 100, 1}, std::string(256, 'g'));
  put("IMG/GAME.$B", hobeta);
  open(right, "IMG", "GAME.$B");
  asked = {};
  keyAnswered(right, 0, scanF8, "y");
  EXPECT_EQ(readFile(host("IMG/GAME.$B")), hobeta);
  EXPECT_EQ(right.imageCount, 1);
  EXPECT_EQ(asked.redrawPending, 1);
  extendedKey(right, scanF6);
  EXPECT_EQ(readFile(host("IMG/GAME.$B")), hobeta);
}

TEST_F(DeletePackTest, PackGivesBackTheSpaceOfTheDeletedFiles) {
  files[1].name = "\x01" "ile2";
  files[1].sectors = 10;
  files[3].name = "\x01" "ile4";
  files[3].sectors = 7;
  put("IMG/X.TRD", imageBytes(files));
  open(right, "IMG", "X.TRD");
  // 2,560 - 16 - 20 sectors in use
  EXPECT_EQ(panelText(right)[21], "║    646144 free bytes in disk X.TRD   ║");
  extendedKey(right, scanF6);
  EXPECT_EQ(rowNames(right), (std::vector<std::string>{"file1   .C", "file3   .C", "file5   .C"}));
  EXPECT_EQ(panelText(right)[21], "║    650496 free bytes in disk X.TRD   ║");
  std::vector<Record> records = catalogue(readFile(host("IMG/X.TRD")));
  ASSERT_EQ(records.size(), 3u);
  std::string image = readFile(host("IMG/X.TRD"));
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(records[i].header, headerBytes(files[i * 2]));
    EXPECT_EQ(image.substr(records[i].offset, 256), fileData(files, i * 2));
  }
}

TEST_F(DeletePackTest, APackThatFailsSaysSoAndLeavesTheImage) {
  files[1].name = "\x01" "ile2";
  put("IMG/X.TRD", imageBytes(files));
  std::string before = readFile(host("IMG/X.TRD"));
  open(right, "IMG", "X.TRD");
  platform::dos::FaultPlan plan;
  plan.failAfterBytes = 0;  // nothing can be written: the temporary image cannot be made
  machine.dos.setFaultPlan(plan);
  recorder.type(" ");
  extendedKey(right, scanF6);
  machine.dos.clearFaultPlan();
  EXPECT_EQ(recorder.messages, std::vector<std::string>{std::string(packFailedMessage)});
  EXPECT_EQ(readFile(host("IMG/X.TRD")), before);
  EXPECT_EQ(right.imageCount, 5);

  // The same from the DOS panel.
  recorder.messages.clear();
  showDirectory(left, "IMG");
  left.dosCursor = rowOf(left, "X.TRD");
  machine.dos.setFaultPlan(plan);
  recorder.type(" ");
  packDosRow(left);
  machine.dos.clearFaultPlan();
  EXPECT_EQ(recorder.messages, std::vector<std::string>{std::string(packFailedMessage)});
  EXPECT_EQ(readFile(host("IMG/X.TRD")), before);
}

// A hard-linked image is written over where it is. When that write fails and so does the
// one that puts the old content back, the image is not as it was: the message must not say so.
TEST_F(DeletePackTest, APackThatCannotPutTheOldImageBackDoesNotSayItIsLeftAsItWas) {
  files[1].name = "\x01" "ile2";
  std::string original = imageBytes(files);
  auto setUp = [&] {
    fs::remove_all(host("IMG"));
    put("IMG/X.TRD", original);
    fs::create_hard_link(host("IMG/X.TRD"), host("IMG/LINK.TRD"));
    open(right, "IMG", "X.TRD");
  };
  setUp();
  machine.dos.setFaultPlan({});
  recorder.type(" ");
  extendedKey(right, scanF6);
  const int64_t packWrites = machine.dos.faultPlan().bytesWritten;
  machine.dos.clearFaultPlan();
  ASSERT_TRUE(recorder.messages.empty());

  setUp();
  platform::dos::FaultPlan plan;
  plan.failAfterBytes = packWrites - 655360 + 1000;  // the write over the image stops early
  machine.dos.setFaultPlan(plan);
  recorder.type(" ");
  extendedKey(right, scanF6);
  machine.dos.clearFaultPlan();
  ASSERT_NE(readFile(host("IMG/X.TRD")), original);
  EXPECT_TRUE(readFile(host("IMG/Velmora!.$00")).ends_with(original));
  EXPECT_EQ(recorder.messages, std::vector<std::string>{std::string(ioErrorMessage)});
}

TEST_F(DeletePackTest, F6InADosPanelPacksOnlyADiskImageRow) {
  files[1].name = "\x01" "ile2";
  put("IMG/X.TRD", imageBytes(files));
  put("IMG/GAME.$B", hobetaBytes({"game", 'B', 10, 100, 1}, std::string(256, 'g')));
  put("IMG/PIC.SCR", std::string(6912, 0));
  put("IMG/T.TAP", std::string(100, 't'));
  fs::create_directories(host("IMG/SUB"));
  auto tree = [&] {
    std::map<std::string, std::string> all;
    for (auto& entry : fs::recursive_directory_iterator(drive.path()))
      if (entry.is_regular_file()) all[entry.path().string()] = readFile(entry.path());
    return all;
  };
  showDirectory(left, "IMG");
  left.isActive = 1;
  right.isActive = 0;
  auto pressF6 = [&] {
    lastKeyExtended = 1;
    lastKeyCode = scanF6;
    asked |= handleDosKey(left);
  };
  auto before = tree();
  for (const char* row : {"GAME.$B", "PIC.SCR", "T.TAP", "SUB.", "..."}) {
    left.dosCursor = rowOf(left, row);
    asked = {};
    pressF6();
    EXPECT_EQ(tree(), before) << row;
    EXPECT_EQ(asked.redrawPending, 0);
  }
  left.dosCursor = rowOf(left, "X.TRD");
  asked = {};
  pressF6();
  EXPECT_EQ(firstBytes(host("IMG/X.TRD")), "ffff");
  // A reload and redraw follow, for the other panel may show the same image.
  EXPECT_EQ(asked.redrawPending, 1);
  EXPECT_EQ(asked.reloadPending, 1);
  EXPECT_TRUE(recorder.messages.empty());
}

// The other panel packs or replaces the image this panel shows: after the reload its rows
// are the image's own again, so F8 marks the file the user sees under the cursor.
TEST_F(DeletePackTest, AnImageRewrittenFromTheOtherPanelIsReadAgainAtTheReload) {
  std::vector<TestFile> abc = {{"A"}, {"\x01" "B"}, {"C"}};
  put("IMG/X.TRD", imageBytes(abc));
  open(right, "IMG", "X.TRD");
  showDirectory(left, "IMG");
  left.dosCursor = rowOf(left, "X.TRD");
  left.isActive = 1;
  right.isActive = 0;
  lastKeyExtended = 1;
  lastKeyCode = scanF6;
  handleDosKey(left);  // packs X.TRD: A, C
  rescan(left);
  rescan(right);
  EXPECT_EQ(rowNames(right), (std::vector<std::string>{"A       .C", "C       .C"}));

  right.isActive = 1;
  left.isActive = 0;
  right.imageCursor = 2;
  keyAnswered(right, 0, scanF8, "y");
  EXPECT_EQ(firstBytes(host("IMG/X.TRD")), "A\x01");
}

// Marks survive a reload that finds the catalogue unchanged.
TEST_F(DeletePackTest, AReloadOfAnUnchangedImageKeepsItsMarks) {
  put("IMG/X.TRD", imageBytes(files));
  open(right, "IMG", "X.TRD");
  markRows(right, {2, 4});
  rescan(right);
  EXPECT_EQ(right.imageSelectedCount, 2);
  EXPECT_TRUE(right.imageRow(2).selected && right.imageRow(4).selected);
}

}  // namespace
}  // namespace imagepanel_test
