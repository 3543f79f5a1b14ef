// What the scan lists and how: classification, the cursor and top it leaves, and the
// limit of 2,500 rows.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "dospanel/dospaneltest.h"
#include "doslist/scan.h"

namespace dospanel_test {
namespace {

namespace fs = std::filesystem;
using Rows = std::vector<std::string>;

class ScanTest : public DosPanelTest {};

std::string padded(std::string bytes, size_t size) {
  bytes.resize(size, 'p');
  return bytes;
}

struct Case {
  const char* name;
  std::string bytes;
  bool readOnly;
  const char* listedAs;  // "NAME.EXT kind fileCount", or nullptr when left out
};

TEST_F(ScanTest, EachFileIsClassifiedByItsFirstPassingTest) {
  const std::string header = hobetaBytes("prog", 'B', 0);  // a bare valid header
  const Case cases[] = {
      {"GAME.TAP", bytesOf(6912), false, "GAME.TAP 5 1"},
      {"PIC.BIN", bytesOf(6144), false, "PIC.BIN 5 1"},
      {"GAME.TAP", imageBytes(7), false, "GAME.TAP 1 7"},
      {"DISK.TRD", imageBytes(7), true, "DISK.TRD 1 0"},  // cannot be opened: no file count
      {"GAME.TRD", bytesOf(640000), false, nullptr},
      {"GAME.TRD", padded(header, 640000), false, "GAME.TRD 2 1"},
      {"X.TAP", bytesOf(17), false, nullptr},
      {"X.TAP", header, false, nullptr},  // 17 bytes: too short even as a Hobeta file
      {"X.TAP", bytesOf(18), false, "X.TAP 3 0"},
      {"X.TAP", padded(header, 18), false, "X.TAP 2 1"},
      {"X.TAP", padded(header, 18), true, "X.TAP 3 0"},  // read-only: no Hobeta test
      {"README", bytesOf(100), false, nullptr},
      {"README", padded(header, 100), false, "README 2 1"},
      {"GAME.$B", padded(header, 100), true, nullptr},
      {"S.SPC", bytesOf(50), false, "S.SPC 4 0"},
      {"SHOT.Z80", bytesOf(50), false, "SHOT.Z80 6 0"},
      {"SHOT.z80", bytesOf(50), false, "SHOT.Z80 6 0"},  // the search reports capitals
      {"NOTES.TXT", bytesOf(50), false, nullptr},
      // What a killed run's writers left: a partly written temporary, the old swap image.
      {"Velmora!.$07", imageBytes(7), false, nullptr},
      {"Velmora!.$Z0", imageBytes(7), false, nullptr},
      {"Velmora!.Swp", imageBytes(7), false, nullptr},
      {"VELMORA!.TRD", imageBytes(7), false, "VELMORA!.TRD 1 7"},
  };
  int n = 0;
  for (const Case& c : cases) {
    std::string dir = "CASE" + std::to_string(++n);
    put(dir + "/" + c.name, c.bytes);
    if (c.readOnly) fs::permissions(drive / dir / c.name, fs::perms::owner_read);
    show(dir);
    Rows expected = {".. 0 0"};
    if (c.listedAs) expected.push_back(c.listedAs);
    EXPECT_EQ(listing(), expected) << c.name << " of " << c.bytes.size() << " bytes";
  }
}

TEST_F(ScanTest, OnlyPlainSubdirectoriesAppearAndParentComesFirst) {
  makeDir("TOP/!TOOLS");
  makeDir("TOP/GAMES");
  makeDir("TOP/.HIDDEN");
  makeDir("TOP/LOCKED");
  fs::permissions(drive / "TOP/LOCKED", fs::perms::owner_read | fs::perms::owner_exec);
  const std::string header = hobetaBytes("prog", 'B', 1);
  put("TOP/Z.$B", header);
  put("TOP/A.$C", header);
  put("TOP/M.$B", header);
  show("TOP");
  EXPECT_EQ(listing(), (Rows{".. 0 0", "!TOOLS 0 0", "GAMES 0 0", "M.$B 2 1", "Z.$B 2 1", "A.$C 2 1"}));
}

TEST_F(ScanTest, EmptyDirectoriesAndMissingOnes) {
  show("");
  EXPECT_EQ(panel.dosCount, 0);
  EXPECT_EQ(panel.dosCursor, 0);
  put("EMPTY/NOTES.TXT", "nothing Spectrum here");
  show("EMPTY");
  EXPECT_EQ(listing(), (Rows{".. 0 0"}));
  panel.path = "C:\\MISSING\\";
  panel.dosCursor = 1;
  scanDirectory(panel);
  EXPECT_EQ(panel.dosCount, 0);
  EXPECT_EQ(panel.dosCursor, 0);
  EXPECT_TRUE(scripted.messages.empty());
}

TEST_F(ScanTest, RescanClampsTheCursorPlacesTheTopAndClearsMarks) {
  for (int i = 1; i <= 120; ++i) put("MANY/F" + std::to_string(1000 + i) + ".SCR", bytesOf(6912));
  show("MANY");  // ".." and 120 files
  panel.dosRow(5).selected = 1;
  panel.dosSelectedCount = 1;
  panel.dosSelectedBytes = 6912;
  struct {
    uint16_t cursor;
    uint16_t cursorAfter;
    uint16_t topAfter;
  } cases[] = {{0, 1, 1}, {1, 1, 1}, {47, 47, 1}, {48, 48, 1}, {100, 100, 53}, {121, 121, 74}, {500, 121, 74}};
  for (auto c : cases) {
    panel.dosCursor = c.cursor;
    scanDirectory(panel);
    EXPECT_EQ(panel.dosCursor, c.cursorAfter) << c.cursor;
    EXPECT_EQ(panel.dosTop, c.topAfter) << c.cursor;
    EXPECT_EQ(panel.dosSelectedCount, 0);
    EXPECT_EQ(panel.dosSelectedBytes, 0);
    for (uint16_t i = 1; i <= panel.dosCount; ++i) ASSERT_EQ(panel.dosRow(i).selected, 0);
  }
  // The directory shrinks under a cursor near its end.
  panel.dosCursor = 110;
  for (int i = 51; i <= 120; ++i) fs::remove(drive / "MANY" / ("F" + std::to_string(1000 + i) + ".SCR"));
  scanDirectory(panel);
  EXPECT_EQ(panel.dosCount, 51);
  EXPECT_EQ(panel.dosCursor, 51);
  EXPECT_EQ(panel.dosTop, 4);
}

// The directory's names and the header tests are kept between scans; what another
// process adds, removes, renames or rewrites must still show at the next scan.
TEST_F(ScanTest, ChangesMadeByAnotherProcessShowAtTheNextScan) {
  const std::string header = hobetaBytes("prog", 'B', 1);
  put("BACK/A.TAP", bytesOf(30));
  put("BACK/B.TAP", bytesOf(30));
  put("BACK/long name.tap", bytesOf(30));
  put("BACK/C.TXT", bytesOf(header.size()));  // not a Spectrum file, until it is rewritten
  put("SPARE", header);
  show("BACK");
  ASSERT_EQ(listing(), (Rows{".. 0 0", "A.TAP 3 0", "B.TAP 3 0", "LONGNA~1.TAP 3 0"}));
  // std::system runs the changes in a shell of its own.
  const std::string script = "cd '" + (drive / "BACK").string() +
                             "' && rm B.TAP && mv 'long name.tap' D.TAP && printf '%030d' 0 >'new one.tap' && "
                             "cp ../SPARE C.TXT";
  ASSERT_EQ(std::system(script.c_str()), 0);
  scanDirectory(panel);
  Rows rows = listing();
  std::sort(rows.begin(), rows.end());
  EXPECT_EQ(rows, (Rows{".. 0 0", "A.TAP 3 0", "C.TXT 2 1", "D.TAP 3 0", "NEWONE~1.TAP 3 0"}));
}

// A directory of several batches, whose headers are read on two threads: each file is
// classified by its own bytes, not a neighbour's.
TEST_F(ScanTest, ALargeDirectoryIsClassifiedFileByFile) {
  const std::string header = hobetaBytes("prog", 'B', 1);
  Rows expected = {".. 0 0"};
  for (int i = 0; i < 700; ++i) {
    std::string name = "F" + std::to_string(1000 + i);
    if (i % 70 == 5) {
      put("BIG/" + name + ".TRD", imageBytes(static_cast<uint8_t>(i / 70)));
      expected.push_back(name + ".TRD 1 " + std::to_string(i / 70));
    } else if (i % 3 == 0) {
      put("BIG/" + name + ".TXT", padded(header, 40));
      expected.push_back(name + ".TXT 2 1");
    } else if (i % 3 == 1) {
      put("BIG/" + name + ".TAP", bytesOf(40));
      expected.push_back(name + ".TAP 3 0");
    } else {
      put("BIG/" + name + ".TXT", bytesOf(40));
    }
  }
  show("BIG");
  Rows rows = listing();
  std::sort(rows.begin(), rows.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(rows, expected);
}

TEST_F(ScanTest, MoreThan2500RowsKeepTheFirstAndSayItOnce) {
  for (int i = 0; i < 2503; ++i) put("F" + std::to_string(10000 + i) + ".TAP", bytesOf(18));
  scripted.keys = {esc};  // closes the message
  show("");
  show("");  // a second scan before the screen is shown again says nothing more
  EXPECT_TRUE(scripted.messages.empty());
  ASSERT_EQ(panel.dosCount, 2500);
  EXPECT_EQ(listing().front(), "F10000.TAP 3 0");
  EXPECT_EQ(listing().back(), "F12499.TAP 3 0");
  tellIfListCut();
  tellIfListCut();
  EXPECT_TRUE(scripted.keys.empty());
  EXPECT_EQ(scripted.messages, (Rows{"More than 2500 files here: only the first 2500 are listed."}));

  // Exactly 2,500 fit without a word.
  for (int i = 2500; i < 2503; ++i) fs::remove(drive / ("F" + std::to_string(10000 + i) + ".TAP"));
  scripted.messages.clear();
  show("");
  tellIfListCut();
  EXPECT_EQ(panel.dosCount, 2500);
  EXPECT_TRUE(scripted.messages.empty());
}

}  // namespace
}  // namespace dospanel_test
