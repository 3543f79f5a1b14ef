// The page engine under the DOS and the image rules, side by side: the same start and key
// in both panels, and the one place where they part.
#include <gtest/gtest.h>

#include <vector>

#include "panel/pagemoves.h"
#include "screen/keys.h"

namespace {

// A cursor and the first row shown, both counted from 1. It serves as the start of a case and as
// the result expected under either rule set.
struct Side {
  int cursor, top;
};

struct Case {
  const char* description;
  int count;
  Side start;
  // Pressed in this order without resetting the position, so a later key starts where the one
  // before it stopped.
  std::vector<uint8_t> keys;
  Side dos, image;
};

// Starts from a fresh position on each call, so the DOS run cannot influence the image run. The
// key must be reported as a movement even where it changes nothing, as with Down on the last row.
Side after(const Case& c, const PageRules& rules) {
  PagePosition p{c.start.cursor, c.start.top, c.count};
  for (uint8_t key : c.keys) EXPECT_TRUE(movePageCursor(p, key, rules)) << c.description;
  return {p.cursor, p.top};
}

TEST(PageMoves, TheDosAndImageRulesSideBySide) {
  // The page here holds 48 rows: with top 1 the last slot is row 48, and a list of 100 rows has
  // its last full page at top 100 - 47 = 53. PgDn three times from row 1 therefore gives 48, 96
  // with top 49, then 100 with top 53.
  const Case cases[] = {
      {"Down from the last slot scrolls by one row", 100, {48, 1}, {scanDown}, {49, 2}, {49, 2}},
      {"Down on the last row changes nothing", 100, {100, 53}, {scanDown}, {100, 53}, {100, 53}},
      {"Up above the top scrolls by one row", 100, {49, 49}, {scanUp}, {48, 48}, {48, 48}},
      {"PgDn to the page's end, a page on, then to the list's end", 100, {1, 1},
       {scanPgDn, scanPgDn, scanPgDn}, {100, 53}, {100, 53}},
      {"Right from the last slot goes a page on", 100, {48, 1}, {scanRight}, {96, 49}, {96, 49}},
      {"Right on a short list stops on its last row", 30, {20, 1}, {scanRight}, {30, 1}, {30, 1}},
      {"Left from the top goes a page up", 100, {53, 53}, {scanLeft}, {5, 5}, {5, 5}},
      {"PgUp from the top goes a page up", 100, {50, 50}, {scanPgUp}, {2, 2}, {2, 2}},
      {"End puts the last row on the page's last slot", 100, {5, 1}, {scanEnd}, {100, 53}, {100, 53}},
      {"Home", 100, {70, 53}, {scanHome}, {1, 1}, {1, 1}},
      {"An empty list keeps its cursor and top", 0, {0, 1},
       {scanUp, scanDown, scanLeft, scanRight, scanPgUp, scanPgDn, scanHome, scanEnd}, {0, 1}, {0, 1}},
      // The difference: only a cursor left past the last row shows it.
      {"Down with the cursor past the last row", 50, {70, 10}, {scanDown}, {70, 11}, {70, 10}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.description);
    Side dos = after(c, dosPageRules);
    Side image = after(c, imagePageRules);
    EXPECT_EQ(dos.cursor, c.dos.cursor);
    EXPECT_EQ(dos.top, c.dos.top);
    EXPECT_EQ(image.cursor, c.image.cursor);
    EXPECT_EQ(image.top, c.image.top);
  }
}

TEST(PageMoves, OtherKeysAreNoMovement) {
  // The cast gives the braced list one element type, without which the loop could not deduce it.
  for (uint8_t key : {scanIns, scanF5, uint8_t(0)}) {
    PagePosition p{5, 1, 100};
    EXPECT_FALSE(movePageCursor(p, key, dosPageRules)) << int(key);
    EXPECT_FALSE(movePageCursor(p, key, imagePageRules)) << int(key);
    EXPECT_EQ(p.cursor, 5);
  }
}

}  // namespace
