// The whole program: a new image made with F4 and filled with F5.
#include <string>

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

}  // namespace
}  // namespace transfer_test
