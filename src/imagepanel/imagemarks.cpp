/*
 * Changes a row's mark and the panel's totals together, so the totals stay right without a
 * recount.
 */
#include "imagepanel/imagemarks.h"

void setImageMark(Panel& panel, uint16_t i, bool marked) {
  ImageEntry& row = panel.imageRow(i);
  // Marking a marked row again would otherwise count it twice.
  if ((row.selected != 0) == marked) return;
  row.selected = marked ? 1 : 0;
  int32_t bytes = row.header.length;
  if (marked) {
    panel.imageSelectedCount += 1;
    panel.imageSelectedBytes += bytes;
  } else {
    panel.imageSelectedCount -= 1;
    panel.imageSelectedBytes -= bytes;
  }
}
