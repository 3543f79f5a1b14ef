#include "dospanel/dosmoves.h"

#include "panel/pagemoves.h"
#include "panel/panel.h"

namespace {

template <typename Move>
void onDosPage(Panel& panel, Move move) {
  PagePosition p{panel.dosCursor, panel.dosTop, panel.dosCount};
  move(p);
  panel.dosCursor = static_cast<uint16_t>(p.cursor);
  panel.dosTop = static_cast<uint16_t>(p.top);
}

}  // namespace

bool moveDosCursor(Panel& panel, uint8_t scanCode) {
  bool moved = false;
  onDosPage(panel, [&](PagePosition& p) { moved = movePageCursor(p, scanCode, dosPageRules); });
  return moved;
}

void dosCursorDown(Panel& panel) { onDosPage(panel, stepPageCursorDown); }
