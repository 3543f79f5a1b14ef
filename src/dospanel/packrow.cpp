/*
 * Checks the cursor's range before its row's kind, then packs by path.
 */
#include "dospanel/packrow.h"

#include "imagepanel/deletepack.h"
#include "panel/panel.h"

void packDosRow(Panel& panel) {
  if (panel.dosCursor < 1 || panel.dosCursor > panel.dosCount) return;
  if (panel.dosRow(panel.dosCursor).kind != DiskImage) return;
  packAndReport(panel.cursorPath());
}
