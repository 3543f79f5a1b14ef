/*
 * Checks what a new panel holds, what the current-drive queries return, and how paths and file
 * names are built from a panel's rows. The machine's current directory feeds the constructor, so a
 * test that wants another start-up directory sets it first. The path tests fill rows by hand
 * instead of scanning a disk, and so must set the count and cursor themselves.
 */
#include "panel/panel.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "screen/numbers.h"
#include "support/testmachine.h"

namespace {

namespace fs = std::filesystem;

class PanelTest : public testing_support::MachineTest {
 protected:
  // Rows are numbered from 1. This fills the two name fields only and leaves dosCount as it was.
  static void putRow(Panel& panel, uint16_t i, std::string_view name, std::string_view extension) {
    panel.dosRow(i).name.assign(name);
    panel.dosRow(i).extension.assign(extension);
  }
};

TEST_F(PanelTest, ConstructionStartsEmptyInTheStartUpDirectory) {
  fs::create_directories(drive / "games" / "zx");
  // This must come before the panel is built, and the directory must exist by then, since the
  // panel's path is expected to follow it.
  ASSERT_TRUE(machine.dos.setCurrentFromHost(drive / "games" / "zx"));
  Panel panel(40, 1, 40, 23);
  EXPECT_EQ(panel.x, 40);
  EXPECT_EQ(panel.y, 1);
  EXPECT_EQ(panel.widthMinusOne, 39);
  EXPECT_EQ(panel.heightMinusOne, 22);
  EXPECT_EQ(panel.mode, dosMode);
  EXPECT_EQ(panel.path, "C:\\GAMES\\ZX\\");
  EXPECT_EQ(panel.driveName, "C:");
  EXPECT_EQ(panel.dosTop, 1);
  EXPECT_EQ(panel.imageTop, 1);
  EXPECT_EQ(panel.dosCount, 0);
  EXPECT_EQ(panel.dosCursor, 0);
  EXPECT_EQ(panel.imageCount, 0);
  EXPECT_EQ(panel.imageCursor, 0);
  EXPECT_EQ(panel.dosSelectedCount + panel.imageSelectedCount, 0);
  EXPECT_EQ(panel.dosSelectedBytes + panel.imageSelectedBytes, 0);
  EXPECT_EQ(panel.isActive, 0);
  // The three blocks are the panel's own and hold their full capacity.
  ASSERT_NE(panel.dosEntries, nullptr);
  ASSERT_NE(panel.imageEntries, nullptr);
  ASSERT_NE(panel.loadedFile.data, nullptr);
  // Row numbers run from 1, so the maximum is itself the last row, while the byte buffer counts
  // from 0 and ends at size - 1.
  panel.dosRow(maxDosEntries).size = 1;
  panel.imageRow(maxImageEntries).selected = 1;
  panel.loadedFile.data[dataBufferSize - 1] = 0xFF;
  Panel other(0, 1, 40, 23);
  EXPECT_NE(other.dosEntries, panel.dosEntries);
  EXPECT_NE(other.loadedFile.data, panel.loadedFile.data);
}

TEST_F(PanelTest, CurrentDriveQueries) {
  EXPECT_EQ(currentDirectory(), "C:\\");
  EXPECT_EQ(currentDriveName(), "C:");
  uint16_t sectorsPerCluster = 0, freeClusters = 0, bytesPerSector = 0;
  ASSERT_TRUE(machine.dos.freeSpace(0, sectorsPerCluster, freeClusters, bytesPerSector));
  // The cast makes the whole product unsigned 32-bit. Multiplying before dividing keeps clusters
  // smaller than a kilobyte in the sum: 3 clusters of one 512-byte sector are 1536 bytes, giving
  // 1, where dividing 512 by 1024 first would give 0.
  int32_t expected = static_cast<int32_t>(uint32_t{freeClusters} * sectorsPerCluster * bytesPerSector / 1024);
  EXPECT_EQ(freeKilobytes(0), expected);
  EXPECT_GT(freeKilobytes(0), 0);
  EXPECT_EQ(Panel(0, 1, 40, 23).freeSpaceText, decimalText(expected));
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
  EXPECT_EQ(panel.entryFileName(3), "...");
  // In image mode the DOS row under the cursor is still the one asked for.
  panel.mode = imageMode;
  panel.dosCursor = 1;
  EXPECT_EQ(panel.cursorPath(), "C:\\GAMES\\ELITE.TRD");
}

}  // namespace
