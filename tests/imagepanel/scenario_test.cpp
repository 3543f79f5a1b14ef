// The image panel in the whole program, run headless: screens at each wait for a key.
#include <filesystem>
#include <string>
#include <vector>

#include "imagepaneltest.h"
#include "support/snapshots.h"

namespace imagepanel_test {
namespace {

namespace fs = std::filesystem;
using testing_support::readFile;
using testing_support::RunResult;
using testing_support::snapshotAttributeCells;
using testing_support::snapshotCells;
using testing_support::TempDir;
using testing_support::writeFile;

class ScenarioTest : public ::testing::Test {
 protected:
  TempDir root;       // drive C:, also the start-up directory
  TempDir snapshots;  // off the drive, so that no listing shows them

  RunResult run(const std::string& keys) {
    return testing_support::runVelmora({"--drive", "C:=" + root.path().string(), "--keys", keys},
                                       root.path(), snapshots.path());
  }
};

TEST_F(ScenarioTest, EnterShowsTheCatalogueAndEscTheDosListAsItWasLeft) {
  writeFile(root / "DEMO.TRD", imageBytes({{"data", 'C', 32768, 300, 2}, {"pic", 'C', 16384, 6912, 27}}));
  writeFile(root / "A.$B", hobetaBytes({"one", 'B', 10, 100, 1}, std::string(256, 'a')));
  writeFile(root / "Z.SCR", std::string(6912, 0));
  // Waits: 1 start, 2 End, 3 Ins (marks Z.SCR), 4 Home, 5 Enter, 6 Esc, 7 the end.
  RunResult result = run("End Ins Home Enter Esc F10");
  ASSERT_EQ(result.exitCode, 0) << result.stderrText;
  ASSERT_EQ(result.snapshotCount(), 7);

  EXPECT_EQ(snapshotCells(result, 5, 40, 1, 79, 4), (std::vector<std::string>{
                                               "╔═ C:\\DEMO.TRD " + repeat("═", 24) + "╗",
                                               "║    Name    │    Name    │     Name   ║",
                                               "║data     C  │            │            ║",
                                               "║pic      C  │            │            ║",
                                           }));
  EXPECT_EQ(snapshotAttributeCells(result, 5, 40, 3, 52, 4), (std::vector<std::string>{
                                                     "1F3A3A3A3A3A3A3A3A3A3A3A3A",
                                                     "1F1A1A1A1A1A1A1A1A1A1A1A1A",
                                                 }));
  EXPECT_EQ(snapshotCells(result, 5, 40, 20, 79, 22), (std::vector<std::string>{
                                                 "║data     C   <-Code->   32768  300    ║",
                                                 "║           No files selected          ║",
                                                 "║  643840 free bytes in disk DEMO.TRD  ║",
                                             }));
  EXPECT_EQ(snapshotCells(result, 5, 0, 24, 79, 24)[0],
            " F1 Help│F3 View│F4 Extract│F5 Copy│F6 Move│F7 Screen│F8 Delete│F10 Exit        ");

  // Esc: the DOS list as it was before Enter, its mark and the key bar included.
  EXPECT_EQ(result.snapshotText(6), result.snapshotText(4));
  EXPECT_EQ(result.snapshotAttributes(6), result.snapshotAttributes(4));
  EXPECT_EQ(snapshotCells(result, 6, 40, 5, 52, 5)[0], "║Z       √SCR");
}

TEST_F(ScenarioTest, ExtractAndDeleteThenPack) {
  std::vector<TestFile> files = {{"one", 'C', 32768, 300, 2}, {"two", 'B', 10, 100, 1}, {"three", 'C', 0, 50, 1}};
  fs::create_directories(root / "IMG");
  writeFile(root / "IMG" / "X.TRD", imageBytes(files));
  // Right panel: into IMG, onto X.TRD, into the image; F4 on row 1; Down, F8 Yes on row 2;
  // F6 packs.
  RunResult result = run("Enter Down Enter F4 Down F8 \"y\" F6 F10");
  ASSERT_EQ(result.exitCode, 0) << result.stderrText;
  EXPECT_EQ(readFile(root / "one_____.$C"), hobetaBytes(files[0], fileData(files, 0)));
  std::vector<Record> records = catalogue(readFile(root / "IMG" / "X.TRD"));
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].header, headerBytes(files[0]));
  EXPECT_EQ(records[1].header, headerBytes(files[2]));
  // The last screen before the exit: the packed catalogue, and the extracted file in the
  // left panel.
  int last = result.snapshotCount() - 1;
  EXPECT_EQ(snapshotCells(result, last, 40, 3, 79, 5), (std::vector<std::string>{
                                                  "║one      C  │            │            ║",
                                                  "║three    C  │            │            ║",
                                                  "║            │            │            ║",
                                              }));
  EXPECT_EQ(snapshotCells(result, last, 0, 4, 12, 4)[0], "║ONE_____ $C ");
}

// A new image sorts in ahead of the one the right panel shows; after the reload the
// panel still shows, and deletes from, its own image.
TEST_F(ScenarioTest, ANewImageInTheDirectoryDoesNotTakeThePanelsPlace) {
  writeFile(root / "B.TRD", imageBytes({{"one", 'C', 1, 100, 1}, {"two", 'C', 1, 100, 1}}));
  // Right panel into B.TRD; Tab; the left panel makes A.TRD; Tab; Del, Yes.
  RunResult result = run("Enter Tab F4 " + repeat("Backspace ", 8) + "\"A\" Enter Tab Del \"y\" F10");
  ASSERT_EQ(result.exitCode, 0) << result.stderrText;
  std::string fresh = readFile(root / "A.TRD");
  ASSERT_EQ(fresh.size(), 655360u);
  EXPECT_EQ(fresh[0], 0);
  EXPECT_EQ(fresh[2048 + 244], 0);
  EXPECT_EQ(catalogue(readFile(root / "B.TRD"))[0].header[0], '\x01');
  int last = result.snapshotCount() - 1;
  EXPECT_EQ(snapshotCells(result, last, 40, 1, 79, 1)[0], "╔═ C:\\B.TRD " + repeat("═", 27) + "╗");
  EXPECT_EQ(snapshotCells(result, last, 40, 3, 52, 3)[0], "║☺ne      C  ");
}

}  // namespace
}  // namespace imagepanel_test
