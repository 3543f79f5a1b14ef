#include "imagepanel/container.h"

#include "screen/dialogs.h"
#include "shell/panel/flags.h"
#include "shell/panel/panel.h"

uint8_t containerKindOf(const Panel& panel) {
  if (panel.dosCursor < 1 || panel.dosCursor > panel.dosCount) return noContainerRow;
  return panel.dosRow(panel.dosCursor).kind;
}

namespace {

bool holdsCatalogue(uint8_t kind) { return kind == DiskImage || kind == Hobeta; }

// The cursor row on the page, moving the page as little as possible.
void showCursorRow(Panel& panel) {
  if (panel.dosCursor < panel.dosTop)
    panel.dosTop = panel.dosCursor;
  else if (panel.dosCursor > panel.dosTop + entriesPerPage - 1)
    panel.dosTop = static_cast<uint16_t>(panel.dosCursor - (entriesPerPage - 1));
}

}  // namespace

void keepContainer(Panel& panel) {
  if (panel.mode != imageMode) return;
  if (!panel.containerName.empty()) {
    for (uint16_t i = 1; i <= panel.dosCount; ++i) {
      if (panel.entryFileName(i) != panel.containerName || !holdsCatalogue(panel.dosRow(i).kind)) continue;
      panel.dosCursor = i;
      showCursorRow(panel);
      return;
    }
  }
  panel.mode = dosMode;
  panel.containerName.clear();
  keyBarText = dosKeyBarText;
  redrawPending = 1;
  showMessage(containerGoneMessage);
}
