// Folding what the commands of one pass ask of the main loop.
#include <gtest/gtest.h>

#include <vector>

#include "panel/commandresult.h"

namespace {

const CommandResult keep = CommandResult::reload(ReloadMarks::kept);
const CommandResult clear = CommandResult::reload(ReloadMarks::cleared);
const CommandResult redraw = CommandResult::redraw();
const CommandResult none = CommandResult::none();
const CommandResult dosBar = CommandResult::keyBar("DOS");
const CommandResult imageBar = CommandResult::keyBar("image");

// Takes the first result by value because |= writes to its left side, which the shared constants
// do not allow.
CommandResult both(CommandResult first, const CommandResult& second) { return first |= second; }

struct Case {
  const char* description;
  std::vector<CommandResult> asked;
  // The result expected after all of asked has been folded, compared as a whole, so a wrong key
  // bar fails a row about reloads too.
  CommandResult folded;
};

TEST(CommandResultTest, Fold) {
  const Case cases[] = {
      {"nothing", {none, none}, none},
      {"a redraw", {none, redraw, none}, redraw},
      {"one reload that keeps", {redraw, keep}, keep},
      {"a redraw after a reload keeps it", {keep, redraw}, keep},
      {"two that keep", {keep, keep}, keep},
      {"a clearing one after a keeping one", {keep, clear}, clear},
      {"a keeping one after a clearing one", {clear, keep}, clear},
      {"a keeping one after a clearing one and another keeping", {keep, clear, keep}, clear},
      {"the later key bar wins", {dosBar, imageBar}, imageBar},
      {"no key bar leaves the last", {imageBar, none, redraw}, both(imageBar, redraw)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.description);
    // Starts from a default result, as a pass that has asked for nothing; the first row needs this
    // to equal none(). Folding goes left to right: in keep, clear, keep the middle one decides,
    // and the last cannot weaken it.
    CommandResult pending;
    for (const CommandResult& result : c.asked) pending |= result;
    EXPECT_EQ(pending, c.folded);
  }
}

}  // namespace
