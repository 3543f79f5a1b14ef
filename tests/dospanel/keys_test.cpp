// The DOS panel's keys: movement, marks, entering directories and deleting files.
#include <filesystem>
#include <string>
#include <vector>

#include "dospaneltest.h"
#include "dospanel/doskeys.h"
#include "screen/dialogs.h"
#include "screen/keys.h"

namespace dospanel_test {
namespace {

namespace fs = std::filesystem;
using Rows = std::vector<std::string>;

class KeysTest : public DosPanelTest {};

struct Movement {
  int rows;
  uint16_t cursor;
  uint16_t top;
  std::vector<platform::KeyPress> keys;
  uint16_t cursorAfter;
  uint16_t topAfter;
};

TEST_F(KeysTest, MovementKeysKeepTheCursorOnThePage) {
  const Movement cases[] = {
      {30, 30, 1, {down}, 30, 1},       // Down on the last row
      {30, 1, 1, {up}, 1, 1},           // Up on the first row
      {100, 48, 1, {down}, 49, 2},      // Down from the last slot scrolls by one row
      {100, 49, 49, {up}, 48, 48},      // Up above the top scrolls by one row
      {30, 20, 1, {right}, 30, 1},      // Right from the second column of a short list
      {30, 5, 1, {right}, 21, 1},
      {100, 20, 1, {right}, 36, 1},
      {100, 40, 1, {right}, 48, 1},     // from the third column to the last slot
      {100, 48, 1, {right}, 96, 49},    // from the last slot a page on
      {100, 96, 49, {right}, 100, 53},  // less than a page left: to the end
      {30, 5, 1, {pgDn}, 30, 1},
      {100, 1, 1, {pgDn}, 48, 1},
      {100, 1, 1, {pgDn, pgDn}, 96, 49},
      {100, 1, 1, {pgDn, pgDn, pgDn}, 100, 53},
      {100, 60, 53, {pgDn}, 100, 53},   // the page is not full: to the last row
      {100, 3, 1, {left}, 1, 1},        // from row 3 of the first column to the top
      {100, 40, 1, {left}, 24, 1},
      {100, 17, 1, {left}, 1, 1},       // the first slot of the second column
      {100, 53, 53, {left}, 5, 5},      // from the top a page up
      {100, 30, 30, {left}, 1, 1},
      {100, 60, 50, {pgUp}, 50, 50},
      {100, 50, 50, {pgUp}, 2, 2},
      {100, 20, 20, {pgUp}, 1, 1},
      {100, 70, 53, {home}, 1, 1},
      {100, 5, 1, {end}, 100, 53},
      {30, 5, 1, {end}, 30, 1},
      {0, 0, 1, {up, down, left, right, pgUp, pgDn, home, end}, 0, 1},  // an empty list
  };
  for (const Movement& c : cases) {
    setRows(c.rows);
    panel.dosCursor = c.cursor;
    panel.dosTop = c.top;
    scripted.keys.assign(c.keys.begin(), c.keys.end());
    keys({});
    EXPECT_EQ(panel.dosCursor, c.cursorAfter) << c.rows << " rows, cursor " << c.cursor << ", top " << c.top;
    EXPECT_EQ(panel.dosTop, c.topAfter) << c.rows << " rows, cursor " << c.cursor << ", top " << c.top;
  }
}

TEST_F(KeysTest, InactivePanelAndOtherKeysChangeNothing) {
  setRows(30);
  panel.dosCursor = 5;
  panel.isActive = 0;
  keys({down, ins, chr('+'), enter, f8});
  EXPECT_EQ(panel.dosCursor, 5);
  EXPECT_EQ(panel.dosSelectedCount, 0);
  panel.isActive = 1;
  // F2, F3, F7, F9 and letters belong elsewhere.
  keys({ext(scanF2), ext(scanF3), ext(scanF7), ext(0x43), chr('a')});
  EXPECT_EQ(panel.dosCursor, 5);
  EXPECT_EQ(asked, CommandResult::none());
}

TEST_F(KeysTest, MarksAndTheirTotals) {
  makeDir("M/SUB");
  put("M/A.SCR", bytesOf(6912));
  put("M/B.SCR", bytesOf(6144));
  put("M/C.TAP", bytesOf(100));
  show("M");  // .., SUB, C.TAP, A.SCR, B.SCR
  auto marks = [&] {
    std::string m;
    for (uint16_t i = 1; i <= panel.dosCount; ++i) m += panel.dosRow(i).selected ? '*' : '-';
    return m + " " + std::to_string(panel.dosSelectedCount) + " " + std::to_string(panel.dosSelectedBytes);
  };
  keys({ins, space});  // on ".." and SUB: nothing marked, the cursor still moves down
  EXPECT_EQ(marks(), "----- 0 0");
  EXPECT_EQ(panel.dosCursor, 3);
  keys({space});
  EXPECT_EQ(marks(), "--*-- 1 100");
  keys({chr('*')});
  EXPECT_EQ(marks(), "---** 2 13056");
  keys({chr('*')});
  EXPECT_EQ(marks(), "--*-- 1 100");
  keys({up, ins});  // unmarks C.TAP
  EXPECT_EQ(marks(), "----- 0 0");
  keys({chr('+')});
  EXPECT_EQ(marks(), "--*** 3 13156");
  keys({chr('-')});
  EXPECT_EQ(marks(), "----- 0 0");
  EXPECT_EQ(panel.dosCursor, 4);
}

TEST_F(KeysTest, EnterGoesIntoSubdirectoriesAndBackToTheParent) {
  for (int i = 0; i < 120; ++i) makeDir("GAMES/D" + std::to_string(100 + i));
  put("GAMES/D219/ZX/X.TAP", bytesOf(30));
  put("GAMES/D219/A.SCR", bytesOf(6912));
  show("GAMES");
  panel.dosCursor = 121;  // D219, near the end of a long list
  panel.dosTop = 74;
  keys({enter});
  EXPECT_EQ(panel.path, "C:\\GAMES\\D219\\");
  EXPECT_EQ(listing(), (Rows{".. 0 0", "ZX 0 0", "A.SCR 5 1"}));
  EXPECT_EQ(panel.dosCursor, 1);
  EXPECT_EQ(panel.dosTop, 1);
  EXPECT_NE(panelText().find("C:\\GAMES\\D219\\"), std::string::npos);  // drawn at once
  keys({down, enter});
  EXPECT_EQ(panel.path, "C:\\GAMES\\D219\\ZX\\");
  EXPECT_EQ(listing(), (Rows{".. 0 0", "X.TAP 3 0"}));
  keys({down, enter});  // a tape row: nothing
  EXPECT_EQ(panel.path, "C:\\GAMES\\D219\\ZX\\");
  keys({up, enter, enter});
  EXPECT_EQ(panel.path, "C:\\GAMES\\");
  EXPECT_EQ(panel.dosCursor, 1);  // on the first row, not on the directory left
  EXPECT_EQ(panel.dosCount, 121);
}

TEST_F(KeysTest, DeleteRemovesTheMarkedFilesOrTheCursorFile) {
  const Rows names = {"A.TAP", "B.TAP", "C.TAP", "D.TAP", "E.TAP"};
  for (const std::string& name : names) put("DEL/" + name, bytesOf(30));
  show("DEL");  // .., A .. E
  keys({down, ins, down, ins, ins, down});  // marks A, C, D; the cursor ends on E
  ASSERT_EQ(panel.dosCursor, 6);
  keys({f8, chr('y')});
  EXPECT_EQ(listing(), (Rows{".. 0 0", "B.TAP 3 0", "E.TAP 3 0"}));
  EXPECT_EQ(panel.dosSelectedCount, 0);

  // Nothing marked: the cursor file. Answering No leaves it.
  panel.dosCursor = 2;
  keys({del, chr('n')});
  EXPECT_EQ(panel.dosCount, 3);
  keys({del, enter});  // the focus stays on the last answer, No
  EXPECT_EQ(panel.dosCount, 3);
  keys({del, right, enter});
  EXPECT_EQ(listing(), (Rows{".. 0 0", "E.TAP 3 0"}));
}

// Deleting the first of several aliased files must not give its alias, or its own 8.3
// name, to a neighbour: each marked row goes by the name it showed, and that name still
// means the same host file after the first erase.
TEST_F(KeysTest, DeleteOfMarkedAliasedFilesRemovesExactlyThoseFiles) {
  struct Case {
    Rows hostNames;  // the first two are marked, the last stays
    Rows rows;       // their DOS names
  };
  const Case cases[] = {
      {{"Elite (1984).trd", "Elite (1985).trd", "Elite (1986).trd"}, {"ELITE(~1.TRD", "ELITE(~2.TRD", "ELITE(~3.TRD"}},
      {{"GAME.TRD", "Game.trd", "game.trd"}, {"GAME.TRD", "GAME~1.TRD", "GAME~2.TRD"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hostNames.front());
    fs::remove_all(drive / "DEL");
    for (uint8_t i = 0; i < 3; ++i) put("DEL/" + c.hostNames[i], imageBytes(i + 1));
    show("DEL");
    for (size_t i = 0; i < 2; ++i) {
      panel.dosCursor = rowOf(c.rows[i]);
      ASSERT_NE(panel.dosCursor, 0) << c.rows[i];
      keys({ins});
    }
    keys({f8, chr('y')});
    EXPECT_FALSE(fs::exists(drive / "DEL" / c.hostNames[0]));
    EXPECT_FALSE(fs::exists(drive / "DEL" / c.hostNames[1]));
    ASSERT_TRUE(fs::exists(drive / "DEL" / c.hostNames[2]));
    EXPECT_EQ(testing_support::readFile(drive / "DEL" / c.hostNames[2]), imageBytes(3));
    EXPECT_EQ(listing(), (Rows{".. 0 0", c.rows[2] + " 1 3"}));
  }
}

TEST_F(KeysTest, DeleteRefusesDirectoriesAndSkipsReadOnlyFiles) {
  put("DEL/A.TAP", bytesOf(30));
  put("DEL/B.TAP", bytesOf(30));
  fs::permissions(drive / "DEL/B.TAP", fs::perms::owner_read);
  show("DEL");
  keys({chr('+'), f8, chr('y'), esc});  // the cursor is on "..": the message, nothing deleted
  EXPECT_EQ(scripted.messages, (Rows{"You can`t delete directory."}));
  EXPECT_EQ(listing(), (Rows{".. 0 0", "A.TAP 3 0", "B.TAP 3 0"}));
  EXPECT_EQ(panel.dosSelectedCount, 0);  // the rescan cleared the marks

  keys({down, chr('+'), f8, chr('y')});
  EXPECT_EQ(listing(), (Rows{".. 0 0", "B.TAP 3 0"}));  // the read-only file stays, silently
  EXPECT_EQ(scripted.messages.size(), 1u);
  EXPECT_EQ(deleteDosFile("C:\\DEL\\B.TAP"), platform::dos::errAccessDenied);
  EXPECT_EQ(deleteDosFile("C:\\DEL\\NONE.TAP"), platform::dos::errFileNotFound);
  EXPECT_TRUE(fs::exists(drive / "DEL/B.TAP"));
}

}  // namespace
}  // namespace dospanel_test
