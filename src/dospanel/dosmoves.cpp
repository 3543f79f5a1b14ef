/*
 * Both moves pass the panel's cursor, top row and count to the shared page engine and differ only
 * in the step.
 */
#include "dospanel/dosmoves.h"

#include "panel/pagemoves.h"
#include "panel/panel.h"

bool moveDosCursor(Panel& panel, uint8_t scanCode) {
  bool moved = false;
  movePanelPage(panel.dosCursor, panel.dosTop, panel.dosCount,
                [&](PagePosition& p) { moved = movePageCursor(p, scanCode, dosPageRules); });
  return moved;
}

void dosCursorDown(Panel& panel) { movePanelPage(panel.dosCursor, panel.dosTop, panel.dosCount, stepPageCursorDown); }
