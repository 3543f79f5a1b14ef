/*
 * Checks how one command line becomes words under shell quoting rules, and that an unfinished
 * quote or escape sets error.
 */
#include "frontend/commandwords.h"

#include <gtest/gtest.h>

namespace {

using Words = std::vector<std::string>;

TEST(CommandWords, SplitAsAShellSplits) {
  struct Case {
    const char* line;
    // Touching pieces join into one word, and a quoted empty string still counts as a word, though
    // an empty line gives none.
    Words words;
  } cases[] = {
      {"emu --machine pentagon", {"emu", "--machine", "pentagon"}},
      {"  emu\t -x  ", {"emu", "-x"}},
      {"", {}},
      {"'/opt/my emu/run' -s", {"/opt/my emu/run", "-s"}},
      {"emu \"a b\" c\\ d", {"emu", "a b", "c d"}},
      {"emu '' \"\"", {"emu", "", ""}},
      {"emu a'b'\"c\"d", {"emu", "abcd"}},
      {"emu 'a\\b'", {"emu", "a\\b"}},                       // no escapes inside '...'
      {"emu \"\\$x \\\" \\\\ \\a\"", {"emu", "$x \" \\ \\a"}},  // only $ ` " \ escape inside "..."
      {"emu $HOME ~ *.trd ; rm x", {"emu", "$HOME", "~", "*.trd", ";", "rm", "x"}},  // nothing expanded
      {"emu a\\\nb", {"emu", "ab"}},
  };
  for (const Case& c : cases) {
    frontend::CommandWords split = frontend::splitCommandWords(c.line);
    EXPECT_EQ(split.error, "") << c.line;
    EXPECT_EQ(split.words, c.words) << c.line;
  }
}

TEST(CommandWords, UnclosedQuotesAndATrailingBackslashAreErrors) {
  // In the second line the backslash is literal inside single quotes, so the next quote closes the
  // text and the last one opens another.
  for (const char* line : {"emu 'pentagon", "emu 'it\\'s'", "emu \"pentagon", "emu \"a\\\"", "emu \\"})
    EXPECT_NE(frontend::splitCommandWords(line).error, "") << line;
}

}  // namespace
