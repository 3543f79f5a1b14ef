// Drive types from the drive table, the drive list and the drive menu.
#include <filesystem>
#include <string>
#include <vector>

#include "dospaneltest.h"
#include "dospanel/drives.h"
#include "panel/panelmode.h"
#include "screen/colours.h"
#include "screen/dialogs.h"

namespace dospanel_test {
namespace {

namespace fs = std::filesystem;
using platform::dos::HostDriveKind;

class DrivesTest : public DosPanelTest {
 protected:
  void mount(char letter, HostDriveKind kind) {
    fs::path root = drive / ("drive" + std::string(1, letter));
    fs::create_directories(root);
    machine.dos.mount(letter, root, kind);
  }
  // The menu's lines as the screen shows them at the last wait, and the highlighted one.
  std::string menuText(int firstRow, int lastRow) const { return regionText(machine, 1, firstRow, 38, lastRow); }
  int highlightedLine(int lines) const {
    for (int line = 1; line <= lines; ++line)
      if (attributeAt(4, panel.y + 3 + line) == driveFocusColour) return line;
    return 0;
  }
  bool choose(std::initializer_list<platform::KeyPress> script) {
    scripted.keys.assign(script.begin(), script.end());
    return chooseDrive(panel);
  }
};

TEST_F(DrivesTest, TypesAndTextsComeFromTheDriveTable) {
  mount('A', HostDriveKind::removable);
  mount('D', HostDriveKind::cdrom);
  mount('E', HostDriveKind::network);
  buildDriveList();
  ASSERT_EQ(driveCount, 4);
  EXPECT_EQ(driveList[1], "A: Floppy drive.                ");
  EXPECT_EQ(driveList[2], "C: Hard drive.                  ");
  EXPECT_EQ(driveList[3], "D: CD-ROM drive.                ");
  EXPECT_EQ(driveList[4], "E: Network drive.               ");
  for (int i = 1; i <= driveCount; ++i) EXPECT_EQ(driveList[i].size(), 32u);
  EXPECT_EQ(getDriveType(0), hardDrive);  // the current drive, C:
  EXPECT_EQ(getDriveType(2), noDrive);
  EXPECT_EQ(getDriveType(26), noDrive);
}

TEST_F(DrivesTest, MenuOfThreeDrivesAndItsKeys) {
  mount('A', HostDriveKind::fixed);
  mount('D', HostDriveKind::fixed);
  buildDriveList();
  show("");
  panel.path = "C:\\GAMES\\";
  EXPECT_FALSE(choose({esc}));
  // At the first wait: the box on rows y + 3 to y + 7, A: highlighted.
  EXPECT_EQ(menuText(4, 8),
            "┌────────────────────────────────────┐\n"
            "│  A: Hard drive.                    │\n"
            "│  C: Hard drive.                    │\n"
            "│  D: Hard drive.                    │\n"
            "└────────────────────────────────────┘\n");
  EXPECT_EQ(highlightedLine(3), 1);
  struct {
    std::vector<platform::KeyPress> keys;
    int line;
  } moves[] = {{{}, 1}, {{right}, 3}, {{right, left}, 1}, {{up}, 1}, {{down}, 2}, {{down, down, down}, 3}};
  for (auto& m : moves) {
    scripted.keys.assign(m.keys.begin(), m.keys.end());
    scripted.keys.push_back(esc);
    EXPECT_FALSE(chooseDrive(panel));
    // The screen at the wait for Esc, the last key.
    EXPECT_EQ(highlightedLine(3), m.line);
  }
  EXPECT_EQ(panel.path, "C:\\GAMES\\");
  EXPECT_FALSE(choose({down, enter}));  // its own drive: the directory stays
  EXPECT_EQ(panel.path, "C:\\GAMES\\");
  EXPECT_TRUE(choose({right, enter}));
  EXPECT_EQ(panel.path, "D:\\");
  EXPECT_TRUE(choose({enter}));
  EXPECT_EQ(panel.path, "A:\\");
}

TEST_F(DrivesTest, AltDRescansTheChosenDrive) {
  mount('D', HostDriveKind::fixed);
  put("driveD/B.SCR", bytesOf(6912));
  put("driveD/A.SCR", bytesOf(6912));
  buildDriveList();
  show("");
  keys({altD, right, enter});
  EXPECT_EQ(panel.path, "D:\\");
  EXPECT_EQ(listing(), (std::vector<std::string>{"A.SCR 5 1", "B.SCR 5 1"}));
  EXPECT_NE(panelText().find(" D:\\ "), std::string::npos);
  keys({altD, esc});
  EXPECT_EQ(panel.path, "D:\\");
}

TEST_F(DrivesTest, LongDriveListsScrollAboveTheKeyBar) {
  for (char letter = 'A'; letter <= 'Z'; ++letter)
    if (letter != 'C') mount(letter, HostDriveKind::fixed);
  buildDriveList();
  ASSERT_EQ(driveCount, 26);
  show("");
  drawKeyBar(dosKeyBarText);
  const std::string keyBar = regionText(machine, 0, 24, 79, 24);
  // 18 lines fit: the frame closes on row 23, the panel's last row, and the key bar on
  // row 24 is never drawn over.
  choose({esc});
  EXPECT_EQ(regionText(machine, 1, 23, 38, 23), "└────────────────────────────────────┘\n");
  EXPECT_EQ(regionText(machine, 4, 22, 6, 22), "R: \n");
  EXPECT_EQ(highlightedLine(18), 1);
  EXPECT_EQ(regionText(machine, 0, 24, 79, 24), keyBar);
  // Down past the last line scrolls the list by one line.
  std::vector<platform::KeyPress> script(18, down);
  script.push_back(esc);
  scripted.keys.assign(script.begin(), script.end());
  chooseDrive(panel);
  EXPECT_EQ(regionText(machine, 4, 5, 6, 5), "B: \n");
  EXPECT_EQ(regionText(machine, 4, 22, 6, 22), "S: \n");
  EXPECT_EQ(highlightedLine(18), 18);
  EXPECT_TRUE(choose({right, enter}));
  EXPECT_EQ(panel.path, "Z:\\");
  EXPECT_EQ(regionText(machine, 4, 22, 6, 22), "Z: \n");
  // Esc from Alt+D: the panel is drawn again and the key bar is as it was.
  keys({altD, esc});
  EXPECT_EQ(regionText(machine, 0, 24, 79, 24), keyBar);
  EXPECT_EQ(regionText(machine, 0, 23, 0, 23), "╚\n");
}

}  // namespace
}  // namespace dospanel_test
