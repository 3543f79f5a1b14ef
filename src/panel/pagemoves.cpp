#include "panel/pagemoves.h"

#include <algorithm>
#include <iterator>

#include "panel/panel.h"
#include "screen/keys.h"

namespace {

constexpr int lastSlot = entriesPerPage - 1;  // 47

void up(PagePosition& p) {
  if (p.cursor > 1) --p.cursor;
  if (p.cursor < p.top) p.top = p.cursor;
}

void down(PagePosition& p, bool onlyBeforeTheLastPage) {
  if (p.cursor < p.count) ++p.cursor;
  if (p.cursor > p.top + lastSlot && (!onlyBeforeTheLastPage || p.top < p.count - lastSlot)) ++p.top;
}

// To the top of the page, or from there one page up.
void pgUp(PagePosition& p) {
  if (p.cursor != p.top) {
    p.cursor = p.top;
    return;
  }
  p.top = p.top > entriesPerPage ? p.top - entriesPerPage : 1;
  p.cursor = p.top;
}

// To the last slot of the page, or the last row when the page is not full; from the last
// slot one page on, or to the end of the list when less than a page follows.
void pgDn(PagePosition& p) {
  if (p.count <= entriesPerPage) {
    p.cursor = p.count;
  } else if (p.cursor != p.top + lastSlot) {
    p.cursor = p.top + lastSlot > p.count ? p.count : p.top + lastSlot;
  } else if (p.top + entriesPerPage + lastSlot > p.count) {
    p.top = p.count - lastSlot;
    p.cursor = p.count;
  } else {
    p.top += entriesPerPage;
    p.cursor = p.top + lastSlot;
  }
}

void left(PagePosition& p) {
  if (p.cursor > p.top + rowsPerColumn)
    p.cursor -= rowsPerColumn;
  else
    pgUp(p);
}

void right(PagePosition& p) {
  // In the first column, or in the second above its last slot.
  if (p.cursor < p.top + 2 * rowsPerColumn - 1)
    p.cursor += rowsPerColumn;
  else
    pgDn(p);
  if (p.cursor > p.count) p.cursor = p.count;
}

void home(PagePosition& p) {
  p.cursor = 1;
  p.top = 1;
}

void end(PagePosition& p) {
  p.cursor = p.count;
  if (p.count > entriesPerPage) p.top = p.count - lastSlot;
}

}  // namespace

bool movePageCursor(PagePosition& p, uint8_t scanCode, const PageRules& rules) {
  constexpr uint8_t movementKeys[] = {scanUp, scanDown, scanLeft, scanRight, scanPgUp, scanPgDn, scanHome, scanEnd};
  if (std::find(std::begin(movementKeys), std::end(movementKeys), scanCode) == std::end(movementKeys)) return false;
  if (p.count == 0) return true;  // an empty list keeps its cursor and its top
  switch (scanCode) {
    case scanUp: up(p); break;
    case scanDown: down(p, rules.downScrollsOnlyBeforeTheLastPage); break;
    case scanLeft: left(p); break;
    case scanRight: right(p); break;
    case scanPgUp: pgUp(p); break;
    case scanPgDn: pgDn(p); break;
    case scanHome: home(p); break;
    case scanEnd: end(p); break;
  }
  return true;
}

void stepPageCursorDown(PagePosition& p) {
  if (p.count > 0) down(p, false);
}
