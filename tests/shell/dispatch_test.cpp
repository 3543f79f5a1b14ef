// A key reaches one panel handler only: the key that turns a DOS panel into an image
// panel is not handed on to the image panel in the same pass.
#include <string>

#include "support/testmachine.h"

namespace {

using testing_support::RunResult;
using testing_support::TempDir;

TEST(Dispatch, EnterOnAnImageWhoseFirstFileIsBasicShowsTheCatalogueNotTheLister) {
  TempDir root, snapshots;
  testing_support::copyFixture("trd/256c-4.trd", root.path());  // record 0 is "boot", type B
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
