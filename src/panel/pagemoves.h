#pragma once
// Cursor movement over the three-column page of 48 rows, one engine for the DOS and the
// image panels. Every move keeps the cursor row on the page (top <= cursor <= top + 47) and
// leaves an empty list as it is.
#include <cstdint>

// The cursor, the first row of the page and the number of rows; rows count from 1.
struct PagePosition {
  int cursor;
  int top;
  int count;
};

// Where the two panels' movement rules differ, one field for each difference.
struct PageRules {
  // Down scrolls the page only while the top lies below count - 47. Over a list the panel
  // built the two agree (the cursor row is on the page and no later than the last row); a
  // cursor left past the last row scrolls the DOS page on and leaves the image page still.
  bool downScrollsOnlyBeforeTheLastPage;
};
constexpr PageRules dosPageRules{false};
constexpr PageRules imagePageRules{true};

// Moves by the movement key scanCode (Up, Down, Left, Right, PgUp, PgDn, Home, End);
// false when it is none of them.
bool movePageCursor(PagePosition& position, uint8_t scanCode, const PageRules& rules);
// Down by one row after a mark, in both panels: scrolls the page by one row past its last slot.
void stepPageCursorDown(PagePosition& position);

// Runs a move of the engine on a panel's own cursor and top fields over count rows.
template <typename Move>
void movePanelPage(uint16_t& cursor, uint16_t& top, uint16_t count, Move move) {
  PagePosition p{cursor, top, count};
  move(p);
  cursor = static_cast<uint16_t>(p.cursor);
  top = static_cast<uint16_t>(p.top);
}
