// The image panel's keys: movement, marks, the viewers and extraction.
#include <filesystem>
#include <map>

#include "imagepaneltest.h"
#include "screen/dialogs.h"
#include "screen/keys.h"
#include "panel/flags.h"
#include "imagepanel/imagekeys.h"
#include "shell/globalkeys.h"
#include "zxformats/hobeta.h"

namespace imagepanel_test {
namespace {

namespace fs = std::filesystem;
using testing_support::readFile;

class KeysTest : public ImagePanelTest {
 protected:
  // The files of the start-up directory (C:\), by name.
  std::map<std::string, std::string> startupFiles() const {
    // Directories such as IMG are skipped, so images put there do not show up among the extracted
    // files.
    std::map<std::string, std::string> files;
    for (auto& entry : fs::directory_iterator(drive.path()))
      if (entry.is_regular_file()) files[entry.path().filename().string()] = readFile(entry.path());
    return files;
  }
  // Both flags outlive a key, so a test clears them right before the key whose effect it checks.
  void clearFlags() {
    redrawPending = 0;
    reloadPending = 0;
  }
};

// A page holds 48 rows, three columns of 16, so the last page starts at count - 47: row 53 for 100
// files. With 40 files everything fits and the top stays 1. Down on the last row and Up on the
// first change nothing.
TEST_F(KeysTest, CursorMovement) {
  put("IMG/N100.TRD", imageBytes(numberedFiles(100)));
  put("IMG/N40.TRD", imageBytes(numberedFiles(40)));
  // Left and Right move by 16 rows but stop at the edge of the page: Right from 35 would reach 51
  // and stops at 48. From the edge itself they turn the page, so 48 goes to 96 with top 96 - 47 =
  // 49. PgUp first goes to the top of the page (60 with top 53 gives 53), and from there back 48
  // rows (60 with top 60 gives 12).
  struct Case {
    const char* image;
    uint8_t key;
    uint16_t c, t, expectC, expectT;
  } cases[] = {
      {"N100.TRD", scanDown, 48, 1, 49, 2},       {"N100.TRD", scanDown, 100, 53, 100, 53},
      {"N100.TRD", scanUp, 53, 53, 52, 52},       {"N100.TRD", scanUp, 1, 1, 1, 1},
      {"N100.TRD", scanHome, 70, 53, 1, 1},       {"N100.TRD", scanEnd, 5, 1, 100, 53},
      {"N40.TRD", scanEnd, 5, 1, 40, 1},          {"N100.TRD", scanPgUp, 60, 53, 53, 53},
      {"N100.TRD", scanPgUp, 60, 60, 12, 12},     {"N100.TRD", scanPgUp, 49, 49, 1, 1},
      {"N40.TRD", scanPgDn, 5, 1, 40, 1},         {"N100.TRD", scanPgDn, 10, 1, 48, 1},
      {"N100.TRD", scanPgDn, 48, 1, 96, 49},      {"N100.TRD", scanPgDn, 96, 49, 100, 53},
      {"N100.TRD", scanRight, 3, 1, 19, 1},       {"N100.TRD", scanRight, 35, 1, 48, 1},
      {"N40.TRD", scanRight, 35, 1, 40, 1},       {"N40.TRD", scanRight, 20, 1, 36, 1},
      {"N100.TRD", scanRight, 48, 1, 96, 49},     {"N100.TRD", scanLeft, 20, 1, 4, 1},
      {"N100.TRD", scanLeft, 3, 1, 1, 1},         {"N100.TRD", scanLeft, 49, 49, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.image << " key " << int(c.key) << " from " << c.c << "/" << c.t);
    open(right, "IMG", c.image);
    // Set by hand after open, so that each case starts from its own position and not from where
    // the last one ended.
    right.imageCursor = c.c;
    right.imageTop = c.t;
    extendedKey(right, c.key);
    EXPECT_EQ(right.imageCursor, c.expectC);
    EXPECT_EQ(right.imageTop, c.expectT);
  }
}

TEST_F(KeysTest, DownScrollsOneRowAtATimeUpToTheLastPage) {
  put("IMG/N100.TRD", imageBytes(numberedFiles(100)));
  open(right, "IMG", "N100.TRD");
  // At most 99 presses reach row 100; the rest check that the cursor and the page stay put there.
  for (int i = 0; i < 120; ++i) {
    extendedKey(right, scanDown);
    // The cursor has to stay among the 48 visible rows after every single press, not just at the
    // end.
    ASSERT_LE(right.imageCursor, right.imageTop + 47);
  }
  EXPECT_EQ(right.imageCursor, 100);
  EXPECT_EQ(right.imageTop, 53);
  // The screen follows at once.
  EXPECT_EQ(screenRow(right.y + 2).substr(right.x + 1, 6), "file53");
}

// The byte total adds the length fields, not the sectors: c counts 400 bytes although it takes 2
// sectors of 256.
TEST_F(KeysTest, MarksKeepTheTotals) {
  put("IMG/FOUR.TRD",
      imageBytes({{"a", 'C', 0, 100, 1}, {"b", 'C', 0, 200, 1}, {"c", 'C', 0, 400, 2}, {"d", 'C', 0, 800, 4}}));
  open(right, "IMG", "FOUR.TRD");
  // One character per row, then the count and the byte total, so one comparison catches a mark
  // that disagrees with the totals.
  auto marks = [&] {
    std::string m;
    for (uint16_t i = 1; i <= right.imageCount; ++i) m += right.imageRow(i).selected ? '*' : '-';
    return m + " " + std::to_string(right.imageSelectedCount) + " " + std::to_string(right.imageSelectedBytes);
  };
  right.imageCursor = 4;
  extendedKey(right, scanIns);  // on the last row the cursor stays
  EXPECT_EQ(marks(), "---* 1 800");
  EXPECT_EQ(right.imageCursor, 4);
  EXPECT_EQ(right.imageTop, 1);
  EXPECT_EQ(screenRow(right.y + 5).substr(right.x + 9, 1), "\xFB");

  right.imageCursor = 1;
  key(right, ' ');
  EXPECT_EQ(marks(), "*--* 2 900");
  EXPECT_EQ(right.imageCursor, 2);
  // Ins marks row 2 and the blank marks row 3, which leaves the cursor on row 4 for the Ins that
  // unmarks it: 1500 - 800 = 700.
  extendedKey(right, scanIns);
  key(right, ' ');
  EXPECT_EQ(marks(), "**** 4 1500");
  extendedKey(right, scanIns);  // unmarks the last row
  EXPECT_EQ(marks(), "***- 3 700");

  key(right, '-');
  EXPECT_EQ(marks(), "---- 0 0");
  key(right, '+');
  EXPECT_EQ(marks(), "**** 4 1500");
  key(right, '-');
  markRows(right, {1, 3});
  // The marks on rows 1 and 3 turn into marks on rows 2 and 4: 200 + 800 = 1000 bytes.
  key(right, '*');
  EXPECT_EQ(marks(), "-*-* 2 1000");
  EXPECT_EQ(panelText(right)[20], "║    1000 bytes in 2 selected files    ║");
}

// The list moves by one row here, not by a page: the new top is 49 - 47 = 2, which puts row 49 in
// the last slot.
TEST_F(KeysTest, InsertOnTheLastRowOfAPageScrollsIt) {
  put("IMG/N100.TRD", imageBytes(numberedFiles(100)));
  open(right, "IMG", "N100.TRD");
  right.imageCursor = 48;
  extendedKey(right, scanIns);
  EXPECT_EQ(right.imageCursor, 49);
  EXPECT_EQ(right.imageTop, 2);
  EXPECT_EQ(right.imageRow(48).selected, 1);
}

// With no rows the cursor and the top still stand at 1, so a key has to look at imageCount before
// it touches the row under the cursor. None of these keys may write a file, change the totals, ask
// for a reload or show a message.
TEST_F(KeysTest, AnEmptyListChangesNothing) {
  put("IMG/NEW.TRD", imageBytes({}));
  open(right, "IMG", "NEW.TRD");
  auto before = startupFiles();
  std::string image = readFile(host("IMG/NEW.TRD"));
  clearFlags();
  for (uint8_t character : {' ', '+', '*', '-'}) key(right, character);
  for (uint8_t scan : {scanIns, scanF4, scanEnd, scanPgDn, scanRight, scanDown, scanF3, scanF7}) extendedKey(right, scan);
  key(right, keyEnter);
  // The y would confirm a deletion if F8 got as far as asking.
  keyAnswered(right, 0, scanF8, "y");
  EXPECT_EQ(right.imageCount, 0);
  EXPECT_EQ(right.imageCursor, 1);
  EXPECT_EQ(right.imageTop, 1);
  EXPECT_EQ(right.imageSelectedCount, 0);
  EXPECT_EQ(right.imageSelectedBytes, 0);
  EXPECT_EQ(reloadPending, 0);
  EXPECT_EQ(startupFiles(), before);
  EXPECT_EQ(readFile(host("IMG/NEW.TRD")), image);
  EXPECT_TRUE(recorder.messages.empty());
}

// Files 0 and 2 share name and type but differ in start, length and data. They get the same Hobeta
// name, and the contents tell which of them was written.
TEST_F(KeysTest, ExtractWritesHobetaFilesIntoTheStartupDirectory) {
  std::vector<TestFile> files = {{"one", 'B', 10, 300, 2}, {"two", 'C', 32768, 700, 3}, {"one", 'B', 20, 100, 1}};
  put("IMG/X.TRD", imageBytes(files));
  auto hobeta = [&](size_t n) { return hobetaBytes(files[n], fileData(files, n)); };
  auto fileName = [&](size_t n) {
    // Byte 8 of the header is the type, right after the 8 bytes of the name.
    std::string header = headerBytes(files[n]);
    return makeHobetaName(reinterpret_cast<const uint8_t*>(header.data()), header[8]);
  };
  open(right, "IMG", "X.TRD");
  // The overwrite steps below depend on this clash of names.
  ASSERT_EQ(fileName(0), fileName(2));

  // Nothing marked: the file under the cursor.
  right.imageCursor = 2;
  clearFlags();
  extendedKey(right, scanF4);
  EXPECT_EQ(startupFiles(), (std::map<std::string, std::string>{{fileName(1), hobeta(1)}}));
  EXPECT_EQ(reloadPending, 1);
  EXPECT_EQ(redrawPending, 1);
  // Each step compares the whole directory, so the extracted file has to go before the next run.
  fs::remove(host(fileName(1)));

  // The marked files in list order: the second "one" finds the first's file and asks.
  // No keeps the first and the run ends saying so; Yes replaces it.
  markRows(right, {1, 3});
  // The n answers the overwrite question, and the blank ends the wait of the closing message.
  keyAnswered(right, 0, scanF4, "n ");
  EXPECT_EQ(startupFiles(), (std::map<std::string, std::string>{{fileName(0), hobeta(0)}}));
  EXPECT_EQ(recorder.messages, (std::vector<std::string>{"1 file(s) not written."}));
  // The marks are cleared after the run even though one of the files was not written.
  EXPECT_EQ(right.imageSelectedCount, 0);
  EXPECT_EQ(right.imageSelectedBytes, 0);
  EXPECT_EQ(right.imageRow(1).selected, 0);
  EXPECT_EQ(right.imageRow(3).selected, 0);

  fs::remove(host(fileName(0)));
  markRows(right, {1, 3});
  keyAnswered(right, 0, scanF4, "y");
  // Both rows were written under one name, so a single file remains, with the contents of the
  // later row.
  EXPECT_EQ(startupFiles(), (std::map<std::string, std::string>{{fileName(2), hobeta(2)}}));
}

// The panel stays in image mode from X.TRD while the DOS cursor is moved by hand, so F4 has to
// judge the container by the row under that cursor. None of the rows gives a file or asks for a
// reload; T.TAP is turned down without a message.
TEST_F(KeysTest, ExtractFromOtherContainers) {
  put("IMG/X.TRD", imageBytes({{"one", 'B', 10, 300, 2}}));
  put("IMG/GAME.$B", hobetaBytes({"game", 'B', 10, 100, 1}, std::string(256, 'g')));
  put("IMG/PIC.SCR", std::string(6912, 0));
  put("IMG/T.TAP", std::string(100, 't'));
  struct Case {
    const char* row;
    std::vector<std::string> messages;
  } cases[] = {
      {"GAME.$B", {"Extract from what ? (It`s hobeta file)."}},
      {"...", {"Some crack will BAD."}},
      {"PIC.SCR", {"This file allready extract."}},
      {"T.TAP", {}},
  };
  open(right, "IMG", "X.TRD");
  auto before = startupFiles();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    right.dosCursor = rowOf(right, c.row);
    recorder.messages.clear();
    clearFlags();
    // Ends the wait of the message, where there is one.
    recorder.type(" ");
    extendedKey(right, scanF4);
    EXPECT_EQ(recorder.messages, c.messages);
    EXPECT_EQ(reloadPending, 0);
  }
  EXPECT_EQ(startupFiles(), before);
}

// A viewer is recognised by the video mode at its wait: 0x03 is text, 0x13 is 320 x 200 graphics.
// F3 gives text and F7 graphics for the very same code file, while Enter chooses by the kind of
// file. In each case the sectors must have been read into loadedFile first.
TEST_F(KeysTest, ViewKeys) {
  std::vector<TestFile> files = {{"prog", 'B', 10, 300, 2}, {"pic", 'C', 16384, 6912, 27}, {"code", 'C', 32768, 10, 1}};
  put("IMG/X.TRD", imageBytes(files));
  put("IMG/T.TAP", std::string(100, 't'));
  open(right, "IMG", "X.TRD");
  // Whole sectors, so the bytes past the length are compared too: prog has 300 bytes but 512 are
  // checked.
  auto loaded = [&] { return std::string(reinterpret_cast<const char*>(right.loadedFile.data), right.loadedFile.sectorCount * 256); };
  struct Case {
    const char* what;
    // Rows count from 1 and the file index below from 0, so row 3 goes with files[2].
    uint16_t row;
    uint8_t character, scan;
    std::vector<uint8_t> modes;  // at each wait, until Esc
    size_t file;
  } cases[] = {
      {"F3 hex view", 3, 0, scanF3, {0x03}, 2},
      {"Enter on BASIC", 1, keyEnter, 0, {0x03}, 0},
      {"Enter on a screen", 2, keyEnter, 0, {0x13}, 1},
      {"F7 on code", 3, 0, scanF7, {0x13}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    right.imageCursor = c.row;
    recorder.videoModes.clear();
    clearFlags();
    keyAnswered(right, c.character, c.scan, "\x1B");
    EXPECT_EQ(recorder.videoModes, c.modes);
    EXPECT_EQ(loaded(), fileData(files, c.file));
    EXPECT_EQ(redrawPending, 1);
    // A graphics viewer has to put text mode back before it returns.
    EXPECT_EQ(machine.video.mode(), 0x03);
  }
  // Enter on a file that is neither a screen nor BASIC opens nothing.
  right.imageCursor = 3;
  recorder.videoModes.clear();
  // No reply is scripted, and the empty list of modes shows that the key did not wait at all.
  key(right, keyEnter);
  EXPECT_TRUE(recorder.videoModes.empty());

  // A file that cannot be read is reported, and the viewer shows what was loaded before.
  fs::permissions(host("IMG/X.TRD"), fs::perms::owner_read, fs::perm_options::replace);
  right.imageCursor = 2;
  // The blank ends the message's wait, made in text mode, and Escape closes the viewer, which
  // waits in graphics mode; hence 0x03 and then 0x13 below.
  keyAnswered(right, keyEnter, 0, " \x1B");
  EXPECT_EQ(recorder.messages, std::vector<std::string>{"You have some problems whit crack :)"});
  EXPECT_EQ(recorder.videoModes, (std::vector<uint8_t>{0x03, 0x13}));
  // F7 on the code file was the last read that worked, so its sectors are still in the buffer.
  EXPECT_EQ(loaded(), fileData(files, 2));

  // F3 on containers that are not images.
  recorder.messages.clear();
  right.dosCursor = rowOf(right, "...");
  keyAnswered(right, 0, scanF3, " ");
  right.dosCursor = rowOf(right, "T.TAP");
  keyAnswered(right, 0, scanF3, " ");
  EXPECT_EQ(recorder.messages, (std::vector<std::string>{"Crack no good today.", std::string(unsupportedKindMessage)}));
}

}  // namespace
}  // namespace imagepanel_test

namespace imagepanel_test {
namespace {

// Another program packs the image after the panel read it: a key that acts on rows reads
// the image again and shows it, says so, and does nothing else, for rows that now name
// other files.
TEST_F(KeysTest, AChangedImageIsReadAgainBeforeAnyKeyActsOnItsRows) {
  const std::vector<TestFile> before = {{"alpha", 'C', 0, 300, 1}, {"beta", 'C', 0, 300, 2}, {"gamma", 'C', 0, 300, 3}};
  const std::string after = imageBytes({before[1], before[2]});  // alpha deleted and packed away
  struct Case {
    const char* what;
    uint8_t extended, code;
  } cases[] = {
      {"F3", 1, scanF3}, {"F4", 1, scanF4},       {"F5", 1, scanF5}, {"F6", 1, scanF6},
      {"F7", 1, scanF7}, {"F8", 1, scanF8},       {"Del", 1, scanDel}, {"Enter", 0, keyEnter},
      {"Ctrl+Enter", 0, keyCtrlEnter},
  };
  fs::create_directories(host("OUT"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The case before left the packed image on the drive, so the old one is put back before the
    // panel reads it.
    put("IMG/X.TRD", imageBytes(before));
    open(right, "IMG", "X.TRD");
    // OUT is the other panel's directory, where a copy or a move would land; it has to stay empty.
    left.path = "C:\\OUT\\";
    rescan(left);
    right.isActive = 1;
    left.isActive = 0;
    // Both images are 655,360 bytes long, so the size alone does not give the change away.
    put("IMG/X.TRD", after);
    auto files = startupFiles();
    right.imageCursor = 2;  // shows beta; gamma's row in the image now
    recorder.messages.clear();
    recorder.keys.clear();
    // The blank ends the message's wait. The y and the Escapes are there for a key that wrongly
    // goes on to ask or to open a viewer; if it wrote anything, the file checks below would catch
    // it.
    recorder.type(" y\x1B\x1B\x1B\x1B");
    lastKeyExtended = c.extended;
    lastKeyCode = c.code;
    // key() and extendedKey() call the image handler alone, so here the key is set by hand and
    // offered to the global handler first. The message must appear once in all, whichever of the
    // two finds the change.
    handleGlobalKey(left, right);
    handleImageKey(right);
    EXPECT_EQ(recorder.messages, std::vector<std::string>{"The image file has changed."});
    EXPECT_EQ(readFile(host("IMG/X.TRD")), after);
    EXPECT_EQ(rowNames(right), (std::vector<std::string>{"beta    .C", "gamma   .C"}));
    EXPECT_EQ(startupFiles(), files);
    EXPECT_TRUE(fs::is_empty(host("OUT")));
  }
}

// The same for the one row of a Hobeta panel: the file written over with another.
TEST_F(KeysTest, AChangedHobetaFileIsReadAgainBeforeAKeyActsOnItsRow) {
  put("IMG/GAME.$B", hobetaBytes({"game", 'B', 10, 100, 1}, std::string(256, 'g')));
  open(right, "IMG", "GAME.$B");
  const std::string other = hobetaBytes({"other", 'C', 0, 100, 1}, std::string(256, 'o'));
  // The Hobeta header has a fixed size and both files hold one sector, so here too only the
  // contents differ.
  put("IMG/GAME.$B", other);
  recorder.messages.clear();
  recorder.videoModes.clear();
  keyAnswered(right, 0, scanF3, " \x1B");
  EXPECT_EQ(recorder.messages, std::vector<std::string>{"The image file has changed."});
  EXPECT_EQ(recorder.videoModes.size(), 1u) << "one wait, the message's: no viewer opened";
  EXPECT_EQ(rowNames(right), std::vector<std::string>{"other   .C"});
  EXPECT_EQ(readFile(host("IMG/GAME.$B")), other);
}

}  // namespace
}  // namespace imagepanel_test
