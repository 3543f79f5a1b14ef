/*
 * Maps a file kind to the message that refuses it, and tests a panel for a disk image, refusing
 * other kinds the same way.
 */
#include "transfer/refusals.h"

#include "imagepanel/containerkind.h"
#include "screen/dialogs.h"
#include "panel/panel.h"

namespace {
constexpr std::string_view crackNoGoodMessage = "Crack no good.";
}

void refuseKind(uint8_t kind) {
  if (kind == Subdir)
    showMessage(crackNoGoodMessage);
  else if (kind <= Z80)
    showMessage(unsupportedKindMessage);
}

bool showsDiskImage(const Panel& panel) {
  uint8_t kind = containerKindOf(panel);
  if (kind == DiskImage) return true;
  refuseKind(kind);
  return false;
}
