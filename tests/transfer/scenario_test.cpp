// The whole program: a new image made with F4 and filled with F5.
#include <algorithm>
#include <cstdio>
#include <string>

#include "screen/colours.h"
#include "support/zximages.h"
#include "transferfixture.h"

namespace transfer_test {
namespace {

namespace fs = std::filesystem;
using testing_support::ZxFile;

// The whole program: F4 and Enter make a new image, Enter opens it in the right panel,
// Tab, Enter and + select every file of an image in the left one, and F5 copies them.
TEST(Scenario, NewImageFilledWithF5) {
  testing_support::TempDir work;
  testing_support::TempDir snapshots;
  fs::path source = work / "BQ.TRD";
  testing_support::writeFile(source, testing_support::imageOf({ZxFile{"boot", 'B', 10, 300, 2}, ZxFile{"screen", 'C', 16384, 6912, 27},
                                                               ZxFile{"data", 'D', 0, 2000, 8}, ZxFile{"code", 'C', 24000, 40000, 157},
                                                               ZxFile{"music", 'C', 49152, 1000, 4}}));
  std::string keys = "F4 Enter Down Enter Tab Enter \"+\" F5 F10";
  auto run = testing_support::runVelmora({"--drive", "C:=" + work.path().string(), "--keys", keys}, work.path(),
                                         snapshots.path());
  ASSERT_EQ(run.exitCode, 0) << run.stderrText;
  std::vector<SpectrumFile> files = imageFiles(source);
  ASSERT_EQ(files.size(), 5u);
  fs::path created;
  for (auto& entry : fs::directory_iterator(work.path()))
    if (upperCase(entry.path().filename().string()) == "IMAGETRD.TRD") created = entry.path();
  ASSERT_FALSE(created.empty());
  EXPECT_TRUE(imageFiles(created) == files);
}

// The whole program: every file of an image with two records of one name copied out with
// F5. The second of the two asks in the box, which opens on No and, as the run copies
// several files, offers All and None too; No keeps the first's file and the run ends
// saying how many files it did not write.
TEST(Scenario, TwoRecordsOfOneNameAskBeforeTheSecondReplacesTheFirst) {
  testing_support::TempDir work;
  testing_support::TempDir snapshots;
  using testing_support::ZxFile;
  testing_support::writeFile(work / "DISK.TRD", testing_support::imageOf({ZxFile{.name = "boot", .seed = 1},
                                                                        ZxFile{.name = "game", .seed = 2},
                                                                        ZxFile{.name = "boot", .seed = 3}}));
  fs::create_directory(work / "OUT");
  // The right panel goes into OUT; the left one opens the image and marks every file.
  std::string keys = "Enter Tab Down Enter \"+\" F5 \"n\" Space F10";
  auto run = testing_support::runVelmora({"--drive", "C:=" + work.path().string(), "--keys", keys}, work.path(),
                                         snapshots.path());
  ASSERT_EQ(run.exitCode, 0) << run.stderrText;
  int box = 1;
  while (box < run.snapshotCount() && run.snapshotText(box).find("already exists") == std::string::npos) ++box;
  ASSERT_LT(box, run.snapshotCount());
  std::string text = run.snapshotText(box);
  EXPECT_NE(text.find("╔════════════════ Confirm ════════════════╗"), std::string::npos) << text;
  EXPECT_NE(text.find("║ boot____.$C already exists. Replace it? ║"), std::string::npos) << text;
  EXPECT_NE(text.find("║           Yes  No  All  None            ║"), std::string::npos) << text;
  char focus[3];
  std::snprintf(focus, sizeof focus, "%02X", confirmFocusColour);
  EXPECT_EQ(run.snapshotAttributes(box).substr((9 * 80 + 35) * 2, 8), std::string(focus) + focus + focus + focus)
      << "No has the focus";
  EXPECT_NE(run.snapshotText(box + 1).find("1 file(s) not written."), std::string::npos);

  std::vector<std::string> written;
  for (const auto& entry : fs::directory_iterator(work / "OUT")) written.push_back(entry.path().filename().string());
  std::sort(written.begin(), written.end());
  EXPECT_EQ(written, (std::vector<std::string>{"boot____.$C", "game____.$C"}));
  EXPECT_EQ(testing_support::readFile(work / "OUT" / "boot____.$C").substr(17, 256),
            testing_support::sectorsOf(ZxFile{.name = "boot", .seed = 1}).substr(0, 256));
}

}  // namespace
}  // namespace transfer_test
