// Folding what the commands of one pass ask of the main loop.
#include <gtest/gtest.h>

#include <vector>

#include "panel/commandresult.h"

namespace {

const CommandResult keep = CommandResult::reload(ReloadMarks::kept);
const CommandResult clear = CommandResult::reload(ReloadMarks::cleared);
const CommandResult redraw = CommandResult::redraw();
const CommandResult none = CommandResult::none();

struct Case {
  const char* description;
  std::vector<CommandResult> asked;
  CommandResult folded;
};

TEST(CommandResultTest, FoldKeepsMarksOnlyWhenEveryReloadDoes) {
  const Case cases[] = {
      {"nothing", {none, none}, none},
      {"a redraw", {none, redraw, none}, redraw},
      {"one reload that keeps", {redraw, keep}, keep},
      {"a redraw after a reload keeps it", {keep, redraw}, keep},
      {"two that keep", {keep, keep}, keep},
      {"a clearing one after a keeping one", {keep, clear}, clear},
      {"a keeping one after a clearing one", {clear, keep}, clear},
      {"a keeping one after a clearing one and another keeping", {keep, clear, keep}, clear},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.description);
    CommandResult pending;
    for (const CommandResult& result : c.asked) pending |= result;
    EXPECT_EQ(pending, c.folded);
  }
}

}  // namespace
