// The DOS panel in the whole program, run headless: screens at each wait for a key.
#include <filesystem>
#include <string>
#include <vector>

#include "dospaneltest.h"
#include "support/snapshots.h"

namespace dospanel_test {
namespace {

namespace fs = std::filesystem;
using testing_support::readFile;
using testing_support::RunResult;
using testing_support::snapshotAttribute;
using testing_support::snapshotAttributeGrid;
using testing_support::TempDir;
using testing_support::writeFile;

// Each test scripts a key list and checks numbered snapshots. Snapshot n shows the screen while
// the program waits for key n, so the effect of key n first appears in snapshot n + 1. The left
// panel fills columns 0 to 39 and the right one 40 to 79.
class ScenarioTest : public ::testing::Test {
 protected:
  TempDir root;       // the drives
  TempDir snapshots;  // kept off the drives, so that no listing shows them

  // The working directory decides where the panels start. Runs within one test share a snapshot
  // directory, so finish checking one result before starting the next run.
  RunResult run(const std::vector<std::string>& arguments, const fs::path& workingDir) {
    return testing_support::runVelmora(arguments, workingDir, snapshots.path());
  }

  // Columns x0..x1 of a snapshot row.
  static std::string cells(const RunResult& result, int n, int y, int x0, int x1) {
    // Both column bounds are inclusive, so 0 to 39 gives 40 cells; the rectangle is one row high,
    // hence the single element taken.
    return testing_support::snapshotCells(result, n, x0, y, x1, y).at(0);
  }
};

// Gives each text attribute a letter, so that colours compare as strings laid out like the screen.
const std::map<int, char> legend = {{0x1F, '.'}, {0x1E, 'y'}, {0x3F, 'T'}, {0x1A, 'g'},
                                    {0x13, 's'}, {0x1C, 't'}, {0x3E, 'Y'}, {0x24, 'F'}, {0x74, 'r'}, {0x70, 'b'}};

TEST_F(ScenarioTest, EmptyRootShowsNoRows) {
  RunResult result = run({"--drive", "C:=" + root.path().string(), "--keys", "F10"}, root.path());
  ASSERT_EQ(result.exitCode, 0) << result.stderrText;
  // The left panel, inactive, at the first wait.
  std::string text;
  // 21 rows: title, headings, 16 file rows, separator, file line and selection line.
  for (int y = 1; y <= 21; ++y) text += cells(result, 1, y, 0, 39) + "\n";
  std::string columns = "║            │            │            ║\n";
  std::string expected = "╔═ C:\\ ════════════════════════════════╗\n"
                         "║    Name    │    Name    │    Name    ║\n";
  for (int i = 0; i < 16; ++i) expected += columns;
  expected += "║────────────┴────────────┴────────────║\n"
              "║                                      ║\n"
              "║           No files selected          ║\n";
  EXPECT_EQ(text, expected);
  std::string attributes = "..TTTTT.................................\n"
                           ".yyyyyyyyyyyy.yyyyyyyyyyyy.yyyyyyyy.....\n";
  // The 18 plain rows are screen rows 3 to 20: the file rows, the separator and the empty file
  // line.
  for (int i = 0; i < 18; ++i) attributes += "........................................\n";
  attributes += "............yyyyyyyyyyyyyyyyy...........\n";
  EXPECT_EQ(snapshotAttributeGrid(result, 1, 0, 1, 39, 21, legend), attributes);
  EXPECT_EQ(cells(result, 1, 23, 0, 39), "╚═ DOS ════════════════════════════════╝");
}

TEST_F(ScenarioTest, F4ThenEnterMakesAnEmptyImage) {
  RunResult result = run({"--drive", "C:=" + root.path().string(), "--keys", "F4 Enter F10"}, root.path());
  ASSERT_EQ(result.exitCode, 0) << result.stderrText;
  fs::path image = root / "ImageTRD.TRD";
  ASSERT_TRUE(fs::exists(image));
  std::string bytes = readFile(image);
  EXPECT_EQ(bytes.size(), 655360u);
  // Sector 8 starts at 8 * 256 = 2048, and the eight-byte disk label lies 245 bytes into it,
  // padded with a space.
  EXPECT_EQ(bytes.substr(2048 + 245, 8), "Velmora ");
  // At the wait for F10, after the rescan: the active right panel lists it.
  EXPECT_EQ(cells(result, 3, 3, 40, 79), "║IMAGETRD TRD│            │            ║");
  EXPECT_EQ(cells(result, 3, 20, 40, 79), "║IMAGETRD TRD <-DISK-> 655360    0     ║");
}

TEST_F(ScenarioTest, MarkedScreenFileInTheActiveAndTheInactivePanel) {
  writeFile(root / "A.SCR", std::string(6912, 'a'));
  writeFile(root / "B.TAP", std::string(100, 'b'));
  // B.TAP is listed above A.SCR, so a single Down puts the cursor on A.SCR.
  RunResult result = run({"--drive", "C:=" + root.path().string(), "--keys", "Down Ins Tab F10"}, root.path());
  ASSERT_EQ(result.exitCode, 0) << result.stderrText;
  // Snapshot 3: A.SCR marked under the cursor of the active right panel; 4: after Tab.
  EXPECT_EQ(cells(result, 3, 3, 40, 79), "║B        TAP│            │            ║");
  // The mark takes the ninth cell, between the eight-character name and the extension.
  EXPECT_EQ(cells(result, 3, 4, 40, 79), "║A       √SCR│            │            ║");
  EXPECT_EQ(snapshotAttributeGrid(result, 3, 40, 3, 79, 4, legend), ".tttttttttttt...........................\n"
                                                   ".YYYYYYYYYYYY...........................\n");
  EXPECT_EQ(cells(result, 3, 21, 40, 79), "║    6912 bytes in 1 selected files    ║");
  // Only the words and the spaces around them are yellow: columns 9 to 18 and 20 to 34. The
  // numbers 6912 and 1 keep the plain attribute.
  EXPECT_EQ(snapshotAttributeGrid(result, 3, 40, 21, 79, 21, legend), ".........yyyyyyyyyy.yyyyyyyyyyyyyyy.....\n");
  // Without the keys the panel drops the cursor colour, but the marked row keeps its own.
  EXPECT_EQ(snapshotAttributeGrid(result, 4, 40, 4, 79, 4, legend), ".yyyyyyyyyyyy...........................\n");
  EXPECT_EQ(cells(result, 4, 20, 40, 79), "║A        SCR <SCReen> 6912      1     ║");
}

TEST_F(ScenarioTest, DriveMenuOfThreeDrives) {
  // GAMES lets the panel start below the root of C:, so a directory that was kept can be told from
  // one reset to the root.
  for (const char* dir : {"a", "c/GAMES", "d"}) fs::create_directories(root / dir);
  writeFile(root / "d" / "PIC.SCR", std::string(6912, 'p'));
  // The list ends with --keys, so each run has only to append its key script as one argument.
  std::vector<std::string> drives = {"--drive", "A:=" + (root / "a").string(), "--drive", "C:=" + (root / "c").string(),
                                     "--drive", "D:=" + (root / "d").string(), "--keys"};
  // Returns the highlighted menu line, 1 to 3, judged by the drive letter's cell in column 44: 0
  // if none is highlighted, -1 if several are.
  auto highlighted = [&](const RunResult& result, int n) {
    int line = 0;
    for (int i = 1; i <= 3; ++i)
      if (snapshotAttribute(result, n, 44, 4 + i) == 0x24) line = line ? -1 : i;
    return line;
  };

  std::vector<std::string> arguments = drives;
  arguments.push_back("Alt+F2 Down Enter Alt+F2 Right Left Up Down Down Down Enter F10");
  RunResult result = run(arguments, root / "c" / "GAMES");
  ASSERT_EQ(result.exitCode, 0) << result.stderrText;
  // Snapshot 2: the menu inside the right panel, box rows y + 3 to y + 7.
  EXPECT_EQ(cells(result, 2, 4, 41, 78), "┌────────────────────────────────────┐");
  EXPECT_EQ(cells(result, 2, 5, 41, 78), "│  A: Hard drive.                    │");
  EXPECT_EQ(cells(result, 2, 6, 41, 78), "│  C: Hard drive.                    │");
  EXPECT_EQ(cells(result, 2, 7, 41, 78), "│  D: Hard drive.                    │");
  EXPECT_EQ(cells(result, 2, 8, 41, 78), "└────────────────────────────────────┘");
  // The menu opens on its first line, A:, although the panel is on C:.
  EXPECT_EQ(snapshotAttributeGrid(result, 2, 41, 4, 78, 6, legend), std::string(38, 'b') + "\n" + "b" + std::string(36, 'F') + "b\n" +
                                                       "b" + std::string(36, 'r') + "b\n");
  // Enter on C:, the panel's own drive: the directory stays.
  EXPECT_EQ(highlighted(result, 3), 2);
  EXPECT_EQ(cells(result, 4, 1, 40, 52), "╔═ C:\\GAMES\\ ");
  // Then Right, Left, Up, Down, Down, Down, and Enter on D:.
  const int expected[] = {1, 3, 1, 1, 2, 3, 3};
  for (int k = 0; k < 7; ++k) EXPECT_EQ(highlighted(result, 5 + k), expected[k]) << "snapshot " << 5 + k;
  EXPECT_EQ(cells(result, 12, 1, 40, 46), "╔═ D:\\ ");
  EXPECT_EQ(cells(result, 12, 3, 40, 79), "║PIC      SCR│            │            ║");

  arguments = drives;
  arguments.push_back("Alt+F2 Right Esc F10");
  result = run(arguments, root / "c" / "GAMES");
  ASSERT_EQ(result.exitCode, 0) << result.stderrText;
  EXPECT_EQ(cells(result, 4, 1, 40, 52), "╔═ C:\\GAMES\\ ");
}

}  // namespace
}  // namespace dospanel_test
