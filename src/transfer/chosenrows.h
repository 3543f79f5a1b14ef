#pragma once
// The rows a transfer works on: the selected rows in list order, or, with no selection,
// the row under the cursor. Each selected row leaves the selection as it is reached,
// before it is handled, so that refused rows are unmarked too and the totals end at 0.
#include <cstdint>

#include "panel/panel.h"

namespace transfer_detail {

template <class Row, class RowBytes, class Handle>
void forEachChosenRow(Row* rows, uint16_t count, uint16_t cursor, uint16_t& selectedCount,
                      int32_t& selectedBytes, RowBytes rowBytes, Handle handle) {
  if (selectedCount == 0) {
    // An empty list has no cursor row (and an empty image keeps its cursor at 1).
    if (cursor >= 1 && cursor <= count) handle(cursor);
    return;
  }
  for (int i = 1; i <= count; ++i) {
    Row& row = rows[i - 1];
    if (!row.selected) continue;
    selectedCount -= 1;
    selectedBytes -= rowBytes(row);
    row.selected = 0;
    handle(static_cast<uint16_t>(i));
  }
}

}  // namespace transfer_detail

// handle(i) is called with the 1-based number of each chosen DOS row.
template <class Handle>
void forEachChosenDosRow(Panel& source, Handle handle) {
  transfer_detail::forEachChosenRow(
      source.dosEntries, source.dosCount, source.dosCursor, source.dosSelectedCount, source.dosSelectedBytes,
      [](const DosEntry& row) { return row.size; }, handle);
}

// handle(i) is called with the 1-based number of each chosen image row (record i - 1).
template <class Handle>
void forEachChosenImageRow(Panel& source, Handle handle) {
  transfer_detail::forEachChosenRow(
      source.imageEntries, source.imageCount, source.imageCursor, source.imageSelectedCount,
      source.imageSelectedBytes, [](const ImageEntry& row) { return static_cast<int32_t>(row.header.length); },
      handle);
}
