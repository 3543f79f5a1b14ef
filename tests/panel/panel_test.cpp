/*
 * Checks how a Panel takes its starting path and drive from the current DOS directory, that two
 * panels do not share their row and file blocks, and how paths are put together from a row's name
 * and extension. The fixture supplies the machine and its drive C:, and the path tests fill rows
 * by hand instead of reading a directory.
 */
#include "panel/panel.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/testmachine.h"

namespace {

namespace fs = std::filesystem;

class PanelTest : public testing_support::MachineTest {
 protected:
  // Writes the two name fields and nothing else; dosCount stays as it is, so a test sets it
  // separately.
  static void putRow(Panel& panel, uint16_t i, std::string_view name, std::string_view extension) {
    panel.dosRow(i).name.assign(name);
    panel.dosRow(i).extension.assign(extension);
  }
};

TEST_F(PanelTest, APanelStartsInTheStartUpDirectoryWithBlocksOfItsOwn) {
  fs::create_directories(drive / "games" / "zx");
  // Has to come before the Panel is constructed, since the constructor picks up the current
  // directory.
  ASSERT_TRUE(machine.dos.setCurrentFromHost(drive / "games" / "zx"));
  Panel panel(40, 1, 40, 23);
  EXPECT_EQ(panel.path, "C:\\GAMES\\ZX\\");
  EXPECT_EQ(panel.driveName, "C:");
  // The three blocks are the panel's own and hold their full capacity.
  panel.dosRow(maxDosEntries).size = 1;
  // Rows count from 1, so the index equal to the capacity is the last valid one.
  panel.imageRow(maxImageEntries).selected = 1;
  panel.loadedFile.data[dataBufferSize - 1] = 0xFF;
  Panel other(0, 1, 40, 23);
  EXPECT_NE(other.dosEntries, panel.dosEntries);
  EXPECT_NE(other.imageEntries, panel.imageEntries);
  EXPECT_NE(other.loadedFile.data, panel.loadedFile.data);
}

TEST_F(PanelTest, CurrentDriveQueries) {
  EXPECT_EQ(currentDirectory(), "C:\\");
  EXPECT_EQ(currentDriveName(), "C:");
  EXPECT_GT(freeKilobytes(0), 0);
}

TEST_F(PanelTest, PathBuildersAlwaysInsertTheDot) {
  Panel panel(0, 1, 40, 23);
  panel.path = "C:\\GAMES\\";
  putRow(panel, 1, "ELITE", "TRD");
  putRow(panel, 2, "README", "");
  putRow(panel, 3, "..", "");
  panel.dosCount = 3;
  panel.dosCursor = 2;
  EXPECT_EQ(panel.cursorPath(), "C:\\GAMES\\README.");
  EXPECT_EQ(panel.cursorFileName(), "README.");
  EXPECT_EQ(panel.entryPath(1), "C:\\GAMES\\ELITE.TRD");
  EXPECT_EQ(panel.entryFileName(1), "ELITE.TRD");
  // The dot is added even to the parent entry, whose empty extension turns ".." into "...".
  EXPECT_EQ(panel.entryFileName(3), "...");
  // In image mode the DOS row under the cursor is still the one asked for.
  panel.mode = imageMode;
  panel.dosCursor = 1;
  EXPECT_EQ(panel.cursorPath(), "C:\\GAMES\\ELITE.TRD");
}

}  // namespace
