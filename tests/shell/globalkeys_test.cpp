#include "shell/globalkeys.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "doslist/scan.h"
#include "doslist/sort.h"
#include "screen/keys.h"
#include "support/testmachine.h"
#include "panel/panel.h"

namespace {

namespace fs = std::filesystem;
using testing_support::key;

class GlobalKeysTest : public testing_support::MachineTest {
 protected:
  GlobalKeysTest() {
    // In search order the image comes first; sorted, the directories do.
    testing_support::writeFile(drive / "a.trd", std::string(655360, '\0'));
    fs::create_directories(drive / "zdir");
    fs::create_directories(drive / "zout");
  }
  Panel left{0, 1, 40, 23};
  Panel right{40, 1, 40, 23};

  static void press(uint8_t extended, uint8_t code) {
    lastKeyExtended = extended;
    lastKeyCode = code;
  }
  static void show(Panel& panel, std::string path) {
    panel.path = std::move(path);
    scanDirectory(panel);
    sortDosEntries(panel);
  }
  static std::string firstRow(const Panel& panel) { return panel.entryFileName(1); }
};

TEST_F(GlobalKeysTest, TabFlipsBothPanels) {
  right.isActive = 1;
  press(0, keyTab);
  handleGlobalKey(left, right);
  EXPECT_EQ(left.isActive, 1);
  EXPECT_EQ(right.isActive, 0);
  handleGlobalKey(left, right);
  EXPECT_EQ(left.isActive, 0);
  EXPECT_EQ(right.isActive, 1);
}

// Alt+F1 is the left panel's drive menu and Alt+F2 the right one's, whichever is active;
// the list comes back in search order. A panel showing an image ignores it.
TEST_F(GlobalKeysTest, DriveChangeOnlyInDosMode) {
  struct Case {
    uint8_t scan;
    Panel& panel;
  };
  const Case cases[] = {{scanAltF1, left}, {scanAltF2, right}};
  right.isActive = 1;
  for (const Case& c : cases) {
    show(c.panel, "C:\\");
    ASSERT_EQ(firstRow(c.panel), "ZDIR.");

    c.panel.mode = imageMode;
    host.shots.clear();
    press(1, c.scan);
    handleGlobalKey(left, right);
    EXPECT_TRUE(host.shots.empty());  // no menu waited for a key
    EXPECT_EQ(firstRow(c.panel), "ZDIR.");

    c.panel.mode = dosMode;
    host.keys = {key(keyEsc)};
    press(1, c.scan);
    handleGlobalKey(left, right);
    EXPECT_EQ(host.shots.size(), 1u);
    EXPECT_EQ(firstRow(c.panel), "A.TRD");
  }
}

// The active panel is always the source of the copy.
TEST_F(GlobalKeysTest, F5CopiesFromTheActivePanel) {
  show(left, "C:\\");
  show(right, "C:\\ZOUT\\");
  left.dosCursor = 3;
  ASSERT_EQ(left.cursorFileName(), "A.TRD");
  left.isActive = 1;
  press(1, scanF5);
  handleGlobalKey(left, right);
  EXPECT_EQ(fs::file_size(drive / "zout" / "A.TRD"), 655360u);

  show(left, "C:\\ZDIR\\");
  show(right, "C:\\ZOUT\\");
  left.isActive = 0;
  right.isActive = 1;
  right.dosCursor = 2;
  ASSERT_EQ(right.cursorFileName(), "A.TRD");
  handleGlobalKey(left, right);
  EXPECT_EQ(fs::file_size(drive / "zdir" / "A.TRD"), 655360u);
}

}  // namespace
