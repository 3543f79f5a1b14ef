// Entering a container from the DOS panel, the rows it gives, the cursor across
// containers, and keeping hold of the container across a rescan of the directory.
#include <algorithm>
#include <filesystem>

#include "dospanel/openrow.h"
#include "imagepanel/container.h"
#include "imagepanel/imageload.h"
#include "panel/selection.h"
#include "imagepanel/rowfile.h"
#include "imagepaneltest.h"
#include "screen/keys.h"
#include "panel/panelmode.h"

namespace imagepanel_test {
namespace {

namespace fs = std::filesystem;
using testing_support::readFile;

class LoadTest : public ImagePanelTest {};

// The DOS cursor, marks and totals have to outlive the visit to the image. X.SCR is marked so that
// there is a selection to lose, and DEMO.TRD lies between two other files so that its row number
// means something.
TEST_F(LoadTest, EnterShowsTheCatalogueAndEscBringsBackTheDosListAsItWas) {
  put("IMG/A.$B", hobetaBytes({"one", 'B', 10, 100, 1}, std::string(256, 'a')));
  put("IMG/DEMO.TRD", imageBytes({{"boot", 'B', 10, 300, 2}, {"pic", 'C', 16384, 6912, 27}}));
  put("IMG/X.SCR", std::string(6912, 0));
  showDirectory(right, "IMG");
  uint16_t row = rowOf(right, "DEMO.TRD");
  right.dosCursor = row;
  right.dosRow(rowOf(right, "X.SCR")).selected = 1;
  // Setting the flag on the row does not touch the totals, so they are set by hand to match it.
  right.dosSelectedCount = 1;
  right.dosSelectedBytes = 6912;
  EXPECT_EQ(openFileRow(right), CommandResult::keyBar(imageKeyBarText));

  EXPECT_EQ(right.mode, imageMode);
  EXPECT_EQ(rowText(24), " F1 Help│F3 View│F4 Extract│F5 Copy│F6 Move│F7 Screen│F8 Delete│F10 Exit");
  EXPECT_EQ(rowNames(right), (std::vector<std::string>{"boot    .B", "pic     .C"}));
  EXPECT_EQ(panelText(right)[2], "║boot     B  │            │            ║");

  // From here asked should hold what Esc returns and nothing else.
  asked = {};
  key(right, keyEsc);
  EXPECT_EQ(right.mode, dosMode);
  EXPECT_EQ(asked, CommandResult::keyBar(dosKeyBarText));
  EXPECT_EQ(rowText(24), " F1 Help│F4 New TRD│F5 Copy│F6 Move│F8 Delete│F10 Exit");
  EXPECT_EQ(right.dosCursor, row);
  EXPECT_EQ(right.dosSelectedCount, 1);
  EXPECT_EQ(right.dosRow(rowOf(right, "X.SCR")).selected, 1);
  EXPECT_EQ(panelText(right)[22], "╚═ DOS " + repeat("═", 32) + "╝");
}

TEST_F(LoadTest, RowsFollowTheCatalogueRecordForRecord) {
  std::vector<TestFile> full = numberedFiles(128);
  // The literal is split because in one piece \x01a would be read as the single character 0x1A,
  // followed by "st".
  full.back().name = "\x01" "ast";
  std::vector<TestFile> gap = {{"first", 'B', 1, 1, 1}, {"\x01" "gone", 'C', 2, 2, 1}, {"after", 'C', 3, 3, 1}};
  std::string noEnd = imageBytes(full);
  // 128 records of 16 bytes end at offset 2048, so a loader that only looked for a zero byte would
  // go on into the next sector. The count has to stop it at 128.
  noEnd[2048] = 'x';  // track 0 runs on past record 127 without an end marker
  struct Case {
    const char* what;
    std::string image;
    std::vector<std::string> firstRows;
    uint16_t count;
  } cases[] = {
      {"empty", imageBytes({}), {}, 0},
      {"one deleted between two", imageBytes(gap), {"first   .B", "\x01gone   .C", "after   .C"}, 3},
      {"128 files", imageBytes(full), {"file1   .C"}, 128},
      {"no end marker", noEnd, {"file1   .C"}, 128},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    put("IMG/T.TRD", c.image);
    // The cursor carries over from one container to the next, and End in the 128-file case leaves
    // it on row 128.
    right.imageCursor = 1;
    open(right, "IMG", "T.TRD");
    ASSERT_EQ(right.imageCount, c.count);
    std::vector<std::string> names = rowNames(right);
    // The number of rows is checked above, so this only cuts the list down to the rows that the
    // case names.
    names.resize(c.firstRows.size());
    EXPECT_EQ(names, c.firstRows);
    EXPECT_EQ(right.imageCursor, 1);
    EXPECT_EQ(right.imageTop, 1);
    if (c.count == 128) {
      EXPECT_EQ(right.imageRow(128).header.name[0], 1);
      extendedKey(right, scanEnd);  // the last page: row 128 in the last slot
      // The last page starts at 128 - 47 = 81, so its columns run from 81, 97 and 113 down to 96,
      // 112 and 128. The deleted file's 0x01 is drawn as the CP437 face.
      EXPECT_EQ(panelText(right)[17], "║file96   C  │file112  C  │☺ast     C  ║");
    }
  }
  EXPECT_TRUE(recorder.messages.empty());
}

// The header inside the Hobeta file becomes row 1 with its start and length unchanged.
TEST_F(LoadTest, AHobetaFileGivesOneUnselectedRow) {
  put("H/GAME.$C", hobetaBytes({"game", 'C', 24576, 700, 3}, std::string(768, 'g')));
  open(right, "H", "GAME.$C");
  EXPECT_EQ(rowNames(right), std::vector<std::string>{"game    .C"});
  EXPECT_EQ(int{right.imageRow(1).header.start}, 24576);
  EXPECT_EQ(int{right.imageRow(1).header.length}, 700);
  EXPECT_EQ(right.imageRow(1).selected, 0);
}

// A cursor past the end of the new list drops to its last row: 60 becomes 10 in B.TRD, and the top
// goes back to 1. C.TRD has 80 rows, so row 60 stays, and top 13 = 60 - 47 shows it in the last
// slot.
TEST_F(LoadTest, TheCursorKeepsItsRowNumberAcrossContainersWhereItCan) {
  put("IMG/A.TRD", imageBytes(numberedFiles(100)));
  put("IMG/B.TRD", imageBytes(numberedFiles(10)));
  put("IMG/C.TRD", imageBytes(numberedFiles(80)));
  struct Case {
    const char* image;
    uint16_t cursor, top;
  } cases[] = {{"B.TRD", 10, 1}, {"C.TRD", 60, 13}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.image);
    open(right, "IMG", "A.TRD");
    right.imageCursor = 60;
    right.imageTop = 13;
    key(right, keyEsc);
    // Only the DOS cursor moves here; the directory is not listed again between Esc and Enter.
    right.dosCursor = rowOf(right, c.image);
    openFileRow(right);
    EXPECT_EQ(right.imageCursor, c.cursor);
    EXPECT_EQ(right.imageTop, c.top);
  }
}

TEST_F(LoadTest, AReloadClearsTheSelection) {
  put("IMG/A.TRD", imageBytes(numberedFiles(4)));
  open(right, "IMG", "A.TRD");
  markRows(right, {1, 3});
  // Reads the container under the DOS cursor again. Marks belong to row numbers, which may stand
  // for other files after a reload, so the marks and both totals start again from zero.
  loadImagePanel(right);
  EXPECT_EQ(right.imageSelectedCount, 0);
  EXPECT_EQ(right.imageSelectedBytes, 0);
  for (uint16_t i = 1; i <= 4; ++i) EXPECT_EQ(right.imageRow(i).selected, 0);
}

// A failed load leaves an empty list with the cursor on 1, and the panel stays in image mode. The
// message depends on the kind of container: an image is named with its full path, a Hobeta file by
// its bare name, and tape and SPC files get a general error.
TEST_F(LoadTest, ContainersThatCannotBeReadAreReported) {
  put("IMG/BAD.TRD", imageBytes(numberedFiles(3)));
  put("IMG/GAME.$B", hobetaBytes({"game", 'B', 10, 100, 1}, std::string(256, 'g')));
  put("IMG/T.TAP", std::string(100, 't'));
  put("IMG/S.SPC", std::string(100, 's'));
  struct Case {
    const char* file;
    std::string message;
  } cases[] = {
      {"BAD.TRD", "Can`t read some file: C:\\IMG\\BAD.TRD"},
      {"GAME.$B", "Can`t read some file: GAME.$B"},
      {"T.TAP", "I/O Error"},
      {"S.SPC", "I/O Error"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    showDirectory(right, "IMG");
    right.dosCursor = rowOf(right, c.file);
    // Every existing file is opened for writing too: a read-only one cannot be read.
    fs::permissions(host("IMG") / c.file, fs::perms::owner_read, fs::perm_options::replace);
    recorder.messages.clear();
    // loadImagePanel is called directly, without the Enter that would switch the mode, so the mode
    // is set by hand. Cursor 5 is there to show that the failure resets it.
    right.mode = imageMode;
    right.imageCursor = 5;
    recorder.type(" ");
    loadImagePanel(right);
    // Writing is allowed again before the checks, because T.TAP is loaded once more after the loop
    // and must open then.
    fs::permissions(host("IMG") / c.file, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace);
    EXPECT_EQ(recorder.messages, std::vector<std::string>{c.message});
    EXPECT_EQ(right.imageCount, 0);
    EXPECT_EQ(right.imageCursor, 1);
    EXPECT_EQ(right.mode, imageMode);
  }
  // Tape and SPC files that can be opened list nothing and say nothing.
  recorder.messages.clear();
  right.dosCursor = rowOf(right, "T.TAP");
  loadImagePanel(right);
  EXPECT_EQ(right.imageCount, 0);
  EXPECT_TRUE(recorder.messages.empty());
}

// Tape, SPC and Z80 files do nothing on Enter, not even a redraw or a wait. A screen file opens
// the picture viewer or reports that it cannot be read, and the panel stays in DOS mode either
// way.
TEST_F(LoadTest, EnterOnOtherRowsOfTheDosPanel) {
  put("IMG/PIC.SCR", std::string(6144, '\x55'));
  put("IMG/RO.SCR", std::string(6912, 0));
  put("IMG/T.TAP", std::string(100, 't'));
  put("IMG/S.SPC", std::string(100, 's'));
  put("IMG/Z.Z80", std::string(100, 'z'));
  fs::permissions(host("IMG/RO.SCR"), fs::perms::owner_read, fs::perm_options::replace);
  showDirectory(right, "IMG");
  for (const char* file : {"T.TAP", "S.SPC", "Z.Z80"}) {
    right.dosCursor = rowOf(right, file);
    std::string before = screenText();
    openFileRow(right);
    EXPECT_EQ(screenText(), before) << file;
    EXPECT_EQ(right.mode, dosMode);
  }
  EXPECT_TRUE(recorder.videoModes.empty());

  right.dosCursor = rowOf(right, "RO.SCR");
  recorder.type(" ");
  openFileRow(right);
  EXPECT_EQ(recorder.messages, std::vector<std::string>{"Read file falure."});
  // One wait in text mode is the message's; no viewer follows a failed read.
  EXPECT_EQ(recorder.videoModes, std::vector<uint8_t>{0x03});
  EXPECT_EQ(right.mode, dosMode);

  // A bitmap-only screen opens the picture viewer, which Esc closes.
  recorder.videoModes.clear();
  right.dosCursor = rowOf(right, "PIC.SCR");
  recorder.type("\x1B");
  EXPECT_EQ(openFileRow(right), CommandResult::redraw());
  EXPECT_EQ(recorder.videoModes, std::vector<uint8_t>{0x13});
  // The length is the file's size. 6144 bytes are 256 x 192 dots at 8 to a byte; a full screen
  // adds 768 attribute bytes and comes to 6912.
  EXPECT_EQ(int{right.loadedFile.header.length}, 6144);
  EXPECT_EQ(machine.video.mode(), 0x03);
}

// Reading a whole file sets the data and the length and nothing else. The other fields get odd
// values first, so that any write to them shows.
TEST_F(LoadTest, ReadWholeFileZeroFillsTheBufferAndKeepsTheOtherFields) {
  put("F.SCR", std::string(6144, '\x07'));
  LoadedFile& file = right.loadedFile;
  file.header.type = 'Q';
  file.header.start = 1234;
  file.sectorCount = 9;
  // The filler is not zero, so bytes that the read failed to clear would be missing from the count
  // of zeros below.
  std::fill(file.data, file.data + dataBufferSize, '\xEE');
  ASSERT_TRUE(readWholeFile("C:\\F.SCR", file));
  EXPECT_EQ(int{file.header.length}, 6144);
  EXPECT_EQ(file.header.type, 'Q');
  EXPECT_EQ(int{file.header.start}, 1234);
  // The sector count is not worked out from the size, which would give 6144 / 256 = 24.
  EXPECT_EQ(file.sectorCount, 9);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(file.data), 6144), std::string(6144, '\x07'));
  EXPECT_EQ(std::count(file.data + 6144, file.data + dataBufferSize, 0), dataBufferSize - 6144);

  file.data[0] = 'k';
  // A failed read has to leave the buffer and the length alone, since a viewer may still show what
  // was loaded before.
  EXPECT_FALSE(readWholeFile("C:\\NONE.SCR", file));
  EXPECT_EQ(int{file.header.length}, 6144);
  EXPECT_EQ(file.data[0], 'k');
}

// The reload of the main loop re-reads the DOS list of a panel in image mode too; the
// panel must go on acting on the image it shows.
TEST_F(LoadTest, ARescanKeepsTheContainerUnderTheCursor) {
  std::vector<TestFile> files = numberedFiles(3);
  put("IMG/B.TRD", imageBytes(files));
  put("IMG/Z.TRD", imageBytes(files));
  open(right, "IMG", "B.TRD");
  uint16_t before = right.dosCursor;

  put("IMG/A.TRD", imageBytes(files));  // now row 1
  std::string a = readFile(host("IMG/A.TRD"));
  rescan(right);
  EXPECT_EQ(right.mode, imageMode);
  EXPECT_EQ(right.cursorFileName(), "B.TRD");
  // A.TRD sorts before B.TRD and pushes it down one row; the cursor follows the file and not the
  // row number.
  EXPECT_EQ(right.dosCursor, before + 1);
  EXPECT_TRUE(recorder.messages.empty());

  right.imageCursor = 2;
  // A.TRD now has the row that B.TRD had. A panel that kept the number would delete in A.TRD,
  // which is why its bytes are compared next.
  keyAnswered(right, 0, scanF8, "y");
  EXPECT_EQ(readFile(host("IMG/A.TRD")), a);
  // Row 2 is index 1 of the catalogue. Deletion puts 0x01 over the first letter of the name and
  // leaves the record in its place, both in the image and in the panel's list.
  EXPECT_EQ(catalogue(readFile(host("IMG/B.TRD")))[1].header[0], '\x01');
  EXPECT_EQ(right.imageRow(2).header.name[0], 1);
}

// A new long-named file can take over the 8.3 alias of the shown image: the panel follows
// its host file to the alias it has now.
TEST_F(LoadTest, ARescanKeepsTheContainerAndItsAlias) {
  put("IMG/longnameimage.trd", imageBytes(numberedFiles(3)));
  open(right, "IMG", "LONGNA~1.TRD");
  // Makes sure that the alias led to the three-file image before the second long name arrives.
  ASSERT_EQ(right.imageCount, 3);
  put("IMG/longnameaaaa.trd", imageBytes(numberedFiles(1)));  // before it in host order, LONGNA~2.TRD
  std::string newcomer = readFile(host("IMG/longnameaaaa.trd"));
  rescan(right);
  EXPECT_EQ(right.mode, imageMode);
  EXPECT_EQ(right.cursorFileName(), "LONGNA~1.TRD");
  // Row 1 exists in both images, so a deletion aimed at the wrong one would go through and change
  // the newcomer.
  right.imageCursor = 1;
  keyAnswered(right, 0, scanF8, "y");
  EXPECT_EQ(readFile(host("IMG/longnameaaaa.trd")), newcomer);
  EXPECT_EQ(catalogue(readFile(host("IMG/longnameimage.trd")))[0].header[0], '\x01');
}

// When B.TRD is erased, C.TRD moves up into its row and must not be taken for the shown container.
// In the other case the name is still there, but 6912 bytes make it a screen file, so the name
// alone is not enough either.
TEST_F(LoadTest, AContainerThatHasGoneTakesThePanelBackToItsDirectory) {
  put("IMG/B.TRD", imageBytes(numberedFiles(3)));
  put("IMG/C.TRD", imageBytes(numberedFiles(3)));
  struct Case {
    const char* what;
    void (*change)(const fs::path& dir);
  } cases[] = {
      {"erased", [](const fs::path& dir) { fs::remove(dir / "B.TRD"); }},
      {"now a screen file", [](const fs::path& dir) { fs::resize_file(dir / "B.TRD", 6912); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The case before erased the file or cut it short, so each one starts from a whole image.
    put("IMG/B.TRD", imageBytes(numberedFiles(3)));
    open(right, "IMG", "B.TRD");
    // open has just folded the image key bar into asked, and only the rescan's requests are to be
    // checked.
    asked = {};
    recorder.messages.clear();
    c.change(host("IMG"));
    // Ends the wait of the message that the container has gone.
    recorder.type(" ");
    rescan(right);
    EXPECT_EQ(right.mode, dosMode);
    EXPECT_EQ(asked.keyBarText, dosKeyBarText);
    EXPECT_EQ(asked.redrawPending, 1);
    EXPECT_EQ(recorder.messages, std::vector<std::string>{std::string(containerGoneMessage)});
  }
  // A panel in DOS mode is left to the scan.
  recorder.messages.clear();
  // In DOS mode there is no container to keep, so keepContainer must neither move the cursor nor
  // report anything.
  right.dosCursor = 1;
  rescan(right);
  EXPECT_EQ(right.dosCursor, 1);
  EXPECT_TRUE(recorder.messages.empty());
}

}  // namespace
}  // namespace imagepanel_test
