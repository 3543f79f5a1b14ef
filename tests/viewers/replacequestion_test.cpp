// F2 in either viewer over a file of the typed name that is there already: replaced only
// on Yes. On No the viewer goes on as it was, the box taken off its window again (neither
// viewer redraws its window by itself).
#include <filesystem>
#include <string>
#include <vector>

#include "screen/keys.h"
#include "viewers/basicviewer.h"
#include "viewers/hexviewer.h"
#include "viewertest.h"

namespace {

using namespace viewer_test;

class ReplaceQuestionTest : public ViewerTest {};

TEST_F(ReplaceQuestionTest, AnExistingFileIsReplacedOnlyOnYes) {
  const struct {
    void (*viewer)(Panel&);
    const char* file;
  } viewers[] = {{viewHexDump, "old.txt"}, {viewBasicProgram, "old.zxb"}};
  // A program line: 10 PRINT.
  loadFile(makeHeader("prog", 'B', 6, 6), std::string("\x00\x0A\x02\x00\xF5\x0D", 6));
  for (const auto& v : viewers) {
    runUntilIdle(v.viewer);
    // Row 0 aside, which the name prompt gives back as the title line.
    const std::string shown = screenText().substr(81);
    for (auto [answer, replaced] : {std::pair{'n', false}, {'y', true}}) {
      SCOPED_TRACE(std::string(v.file) + ", " + answer);
      testing_support::writeFile(drive / v.file, "old");
      pressExtended(scanF2);
      type("old");
      press(keyEnter);
      press(static_cast<uint8_t>(answer));
      runUntilIdle(v.viewer);
      EXPECT_EQ(testing_support::readFile(drive / v.file) == "old", !replaced);
      EXPECT_TRUE(screenText().substr(81) == shown);
    }
  }
}

}  // namespace
