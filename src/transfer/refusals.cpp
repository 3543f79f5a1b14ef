#include "transfer/refusals.h"

#include "screen/dialogs.h"
#include "shell/panel/panel.h"
#include "zxformats/imagewriter.h"

uint8_t containerKind(const Panel& panel) {
  if (panel.dosCursor < 1 || panel.dosCursor > panel.dosCount) return noContainer;
  return panel.dosRow(panel.dosCursor).kind;
}

void refuseKind(uint8_t kind) {
  if (kind == Subdir)
    showMessage(crackNoGoodMessage);
  else if (kind <= Z80)
    showMessage(unsupportedKindMessage);
}

bool showsDiskImage(const Panel& panel) {
  uint8_t kind = containerKind(panel);
  if (kind == DiskImage) return true;
  refuseKind(kind);
  return false;
}

void showAddResult(uint8_t result, std::string_view ioMessage) {
  switch (result) {
    case addCatalogueFull: showMessage(tooManyFilesMessage); break;
    case addNoRoom: showMessage(noFreeSpaceMessage); break;
    case addSourceUnreadable: showMessage(ioMessage); break;
    default: break;
  }
}
