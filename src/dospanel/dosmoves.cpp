#include "dospanel/dosmoves.h"

#include "screen/keys.h"
#include "panel/panel.h"

namespace {

// The cursor C and the page top T over N rows.
struct Page {
  int c;
  int t;
  int n;
};

constexpr int lastSlot = entriesPerPage - 1;  // 47

void up(Page& p) {
  if (p.c > 1) --p.c;
  if (p.c < p.t) p.t = p.c;
}

void down(Page& p) {
  if (p.c < p.n) ++p.c;
  if (p.c > p.t + lastSlot) ++p.t;
}

void pageUp(Page& p) {
  p.t = p.t > entriesPerPage ? p.t - entriesPerPage : 1;
  p.c = p.t;
}

// To the last slot of the page, or the last row when the page is not full; from the last
// slot one page on, or to the end of the list when less than a page follows.
void towardsEnd(Page& p) {
  if (p.n <= entriesPerPage) {
    p.c = p.n;
  } else if (p.c != p.t + lastSlot) {
    p.c = p.t + lastSlot > p.n ? p.n : p.t + lastSlot;
  } else if (p.t + entriesPerPage + lastSlot > p.n) {
    p.t = p.n - lastSlot;
    p.c = p.n;
  } else {
    p.t += entriesPerPage;
    p.c = p.t + lastSlot;
  }
}

void left(Page& p) {
  if (p.c > p.t + rowsPerColumn)
    p.c -= rowsPerColumn;
  else if (p.c != p.t)
    p.c = p.t;
  else
    pageUp(p);
}

void right(Page& p) {
  // In the first column, or in the second above its last slot.
  if (p.c < p.t + 2 * rowsPerColumn - 1)
    p.c += rowsPerColumn;
  else
    towardsEnd(p);
  if (p.c > p.n) p.c = p.n;
}

void pgUp(Page& p) {
  if (p.c != p.t)
    p.c = p.t;
  else
    pageUp(p);
}

void home(Page& p) {
  p.c = 1;
  p.t = 1;
}

void end(Page& p) {
  p.c = p.n;
  if (p.n > entriesPerPage) p.t = p.n - lastSlot;
}

struct Move {
  uint8_t scanCode;
  void (*apply)(Page&);
};
constexpr Move moves[] = {
    {scanUp, up},       {scanDown, down},       {scanLeft, left}, {scanRight, right},
    {scanPgUp, pgUp},   {scanPgDn, towardsEnd}, {scanHome, home}, {scanEnd, end},
};

void apply(Panel& panel, void (*move)(Page&)) {
  if (panel.dosCount == 0) return;  // the cursor stays 0 and the top 1
  Page p{panel.dosCursor, panel.dosTop, panel.dosCount};
  move(p);
  panel.dosCursor = static_cast<uint16_t>(p.c);
  panel.dosTop = static_cast<uint16_t>(p.t);
}

}  // namespace

bool moveDosCursor(Panel& panel, uint8_t scanCode) {
  for (const Move& move : moves) {
    if (move.scanCode == scanCode) {
      apply(panel, move.apply);
      return true;
    }
  }
  return false;
}

void dosCursorDown(Panel& panel) { apply(panel, down); }
