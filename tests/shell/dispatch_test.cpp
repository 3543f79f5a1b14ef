// A key reaches one panel handler only: the key that turns a DOS panel into an image
// panel is not handed on to the image panel in the same pass.
#include <string>

#include "support/testmachine.h"
#include "support/zximages.h"

namespace {

using testing_support::RunResult;
using testing_support::TempDir;

TEST(Dispatch, EnterOnAnImageWhoseFirstFileIsBasicShowsTheCatalogueNotTheLister) {
  TempDir root, snapshots;
  // Record 0 is "boot", type B, a program that would list as 10 CLEAR.
  testing_support::ZxFile boot = testing_support::basicFile("boot", testing_support::basicLine(10, "\xFD\x0D"));
  testing_support::writeFile(root / "GAME.TRD", testing_support::imageOf({boot, {.name = "code", .length = 700, .sectors = 3}}));
  RunResult run = testing_support::runVelmora({"--drive", "C:=" + root.path().string(), "--keys", "Enter F10"},
                                              root.path(), snapshots.path());
  ASSERT_EQ(run.exitCode, 0) << run.stderrText;
  ASSERT_EQ(run.snapshotCount(), 3);
  std::string screen = run.snapshotText(2);
  EXPECT_NE(screen.find("╚═ ZX ═"), std::string::npos) << screen;
  EXPECT_NE(screen.find("║boot     B  │"), std::string::npos) << screen;
  EXPECT_EQ(screen.find("CLEAR"), std::string::npos) << screen;
}

}  // namespace
