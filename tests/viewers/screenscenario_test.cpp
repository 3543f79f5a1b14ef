// The real screens among the fixtures shown by the whole program, headless: Enter on the
// screen file in the DOS panel, then PgDn, then Esc. The snapshot PNGs must show the picture
// at offsets 0 and 16 in the Spectrum colours inside the cyan frame, and after Esc the text
// screen must be back whole.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "picture.h"
#include "viewertest.h"
#include "support/testnames.h"

namespace {

namespace fs = std::filesystem;
using namespace viewer_test;
using testing_support::readFile;

std::vector<fs::path> pictures(const fs::path& dir) {
  std::vector<fs::path> pngs;
  for (const auto& entry : fs::directory_iterator(dir))
    if (entry.path().extension() == ".png") pngs.push_back(entry.path());
  std::sort(pngs.begin(), pngs.end());
  return pngs;
}

class ScreenScenarioTest : public ::testing::TestWithParam<std::string> {};

TEST_P(ScreenScenarioTest, ShowsTheFixtureScreen) {
  REQUIRE_FIXTURES();
  testing_support::TempDir drive, snapshots;
  fs::path copy = testing_support::copyFixture("scr/" + GetParam(), drive.path());
  fs::rename(copy, drive / "PIC.SCR");
  std::string bytes = readFile(drive / "PIC.SCR");
  std::vector<uint8_t> data(bytes.begin(), bytes.end());

  auto run = testing_support::runVelmora({"--drive", "C:=" + drive.path().string(), "--keys", "Enter PgDn Esc F10"},
                                         drive.path(), snapshots.path());
  ASSERT_EQ(run.exitCode, 0) << run.stderrText;
  std::vector<fs::path> pngs = pictures(snapshots.path());
  ASSERT_EQ(pngs.size(), 2u) << "one picture at each of the two key waits inside the viewer";
  for (int shot = 0; shot < 2; ++shot) {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb = readPng(pngs[shot], width, height);
    EXPECT_EQ(sampledDifferences(rgb, data, true, shot * 16), "") << pngs[shot];
  }
  // The snapshot after Esc: the panels again, in text mode.
  int afterEsc = std::stoi(pngs[1].stem().string()) + 1;
  std::string text = run.snapshotText(afterEsc);
  EXPECT_NE(text.find("PIC      SCR"), std::string::npos) << text;
}

// The genuine 6,912-byte screens: the DOS panel lists only those as screen files.
std::vector<std::string> screenFixtures() {
  // Without the folder, one case that is skipped, saying so.
  if (!testing_support::haveFixtures()) return {"fixtures"};
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(testing_support::fixturesDir() / "scr"))
    if (fs::file_size(entry.path()) == 6912) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

INSTANTIATE_TEST_SUITE_P(Fixtures, ScreenScenarioTest, ::testing::ValuesIn(screenFixtures()), [](const auto& info) {
  return testing_support::testNameOf(info.param);
});

}  // namespace
