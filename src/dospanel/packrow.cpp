/*
 * Checks that the cursor is on a DiskImage row before handing its path to packAndReport.
 */
#include "dospanel/packrow.h"

#include "imagepanel/deletepack.h"
#include "panel/panel.h"

CommandResult packDosRow(Panel& panel) {
  if (panel.dosCursor < 1 || panel.dosCursor > panel.dosCount) return CommandResult::none();
  if (panel.dosRow(panel.dosCursor).kind != DiskImage) return CommandResult::none();
  return packAndReport(panel.cursorPath());
}
