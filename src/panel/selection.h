#pragma once
// A panel's selection totals, how many rows are marked and how many bytes they hold, and
// the rows a command acts on. Every mark that is set or cleared goes through here, in
// both kinds of panel. The bytes are summed exactly in 64 bits: 2,500 rows of at most
// 2,147,483,647 bytes cannot overflow that, and clearing a mark always undoes setting it.
#include <cstdint>

#include "panel/panel.h"

// Sets or clears the mark of DOS row i (1-based), adjusting the totals when it changes.
void setDosMark(Panel& panel, uint16_t i, bool marked);
// The same for image row i, counted by the file's length.
void setImageMark(Panel& panel, uint16_t i, bool marked);
// No row is marked: for a list about to be read afresh.
void clearDosSelection(Panel& panel);
void clearImageSelection(Panel& panel);

// Calls handle(i) for every marked row i in list order, clearing each mark (and taking it
// off the totals) before the row is handled, so that refused rows are unmarked too and
// the totals end at 0 whatever handle does with the row.
template <class Handle>
void takeMarkedDosRows(Panel& panel, Handle handle) {
  for (uint16_t i = 1; i <= panel.dosCount && panel.dosSelectedCount != 0; ++i) {
    if (!panel.dosRow(i).selected) continue;
    setDosMark(panel, i, false);
    handle(i);
  }
}

template <class Handle>
void takeMarkedImageRows(Panel& panel, Handle handle) {
  for (uint16_t i = 1; i <= panel.imageCount && panel.imageSelectedCount != 0; ++i) {
    if (!panel.imageRow(i).selected) continue;
    setImageMark(panel, i, false);
    handle(i);
  }
}

// The rows a command acts on: the marked rows as takeMarkedDosRows takes them, or, with
// nothing marked, the row under the cursor. An empty list has no cursor row.
template <class Handle>
void forEachChosenDosRow(Panel& panel, Handle handle) {
  if (panel.dosSelectedCount != 0)
    takeMarkedDosRows(panel, handle);
  else if (panel.dosCursor >= 1 && panel.dosCursor <= panel.dosCount)
    handle(panel.dosCursor);
}

// The same for image rows (row i is record i - 1); an empty image keeps its cursor at 1.
template <class Handle>
void forEachChosenImageRow(Panel& panel, Handle handle) {
  if (panel.imageSelectedCount != 0)
    takeMarkedImageRows(panel, handle);
  else if (panel.imageCursor >= 1 && panel.imageCursor <= panel.imageCount)
    handle(panel.imageCursor);
}

// The byte total as a line with room for that many digits shows it: exact when it fits,
// else the largest figure of that many digits (saturation), so that it never wraps round,
// goes negative or runs over what follows it.
uint64_t shownSelectionBytes(uint64_t bytes, int digits);
