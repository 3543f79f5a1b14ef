/*
 * Keeps the rows' marks and their panel's count and byte total in step by changing them together
 * in one shared helper.
 */
#include "panel/selection.h"

namespace {

void setMark(uint8_t& selected, bool marked, uint16_t& count, uint64_t& bytes, uint32_t size) {
  // Marking a marked row again must change nothing, or its size would be counted twice.
  if ((selected != 0) == marked) return;
  selected = marked ? 1 : 0;
  if (marked) {
    count += 1;
    bytes += size;
  } else {
    count -= 1;
    bytes -= size;
  }
}

}  // namespace

void setDosMark(Panel& panel, uint16_t i, bool marked) {
  DosEntry& row = panel.dosRow(i);
  // Sizes are never negative: DOS reports at most 2,147,483,647 bytes.
  setMark(row.selected, marked, panel.dosSelectedCount, panel.dosSelectedBytes, static_cast<uint32_t>(row.size));
}

void setImageMark(Panel& panel, uint16_t i, bool marked) {
  ImageEntry& row = panel.imageRow(i);
  setMark(row.selected, marked, panel.imageSelectedCount, panel.imageSelectedBytes, row.header.length);
}

void clearDosSelection(Panel& panel) {
  panel.dosSelectedCount = 0;
  panel.dosSelectedBytes = 0;
}

void clearImageSelection(Panel& panel) {
  panel.imageSelectedCount = 0;
  panel.imageSelectedBytes = 0;
}

uint64_t shownSelectionBytes(uint64_t bytes, int digits) {
  uint64_t largest = 0;
  // For 12345 in 3 digits, largest ends at 999, which is returned; in 6 it stops at 99999, so
  // 12345 is.
  for (int i = 0; i < digits && largest < bytes; ++i) largest = largest * 10 + 9;
  return bytes < largest ? bytes : largest;
}
