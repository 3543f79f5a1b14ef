/*
 * Range-checks the cursor before reading its row.
 */
#include "imagepanel/containerkind.h"

#include "panel/panel.h"

uint8_t containerKindOf(const Panel& panel) {
  // Rows count from 1, so 0 is off the list.
  if (panel.dosCursor < 1 || panel.dosCursor > panel.dosCount) return noContainerRow;
  return panel.dosRow(panel.dosCursor).kind;
}
