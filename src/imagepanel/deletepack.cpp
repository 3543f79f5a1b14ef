#include "imagepanel/deletepack.h"

#include <string>

#include "imagepanel/containerkind.h"
#include "imagepanel/imagedisplay.h"
#include "imagepanel/imageload.h"
#include "panel/selection.h"
#include "screen/messages.h"
#include "screen/dialogs.h"
#include "panel/panel.h"
#include "zxformats/imagepacker.h"

namespace {

void markRowDeleted(const Panel& panel, uint16_t i) { markDeleted(panel.cursorPath(), static_cast<uint8_t>(i - 1)); }

}  // namespace

CommandResult deleteCommand(Panel& panel) {
  if (!confirm(deleteQuestion)) return CommandResult::redraw();
  // An empty list has no record under the cursor: record 0 would be the catalogue's end.
  if (containerKindOf(panel) == DiskImage && panel.imageCount > 0) {
    forEachChosenImageRow(panel, [&](uint16_t i) { markRowDeleted(panel, i); });
  }
  loadImagePanel(panel);
  return CommandResult::redraw();
}

// The other panel may show the same image: the reload and redraw that follow show its
// rows as the packed image holds them, so that no command acts on the old record numbers.
// A pack that could not put the old image back says only that a write failed.
CommandResult packAndReport(std::string_view imagePath) {
  bool oldContentKept = false;
  if (!packImage(imagePath, oldContentKept)) showMessage(oldContentKept ? ioErrorMessage : packFailedMessage);
  return CommandResult::reload(ReloadMarks::kept);
}

CommandResult packCommand(Panel& panel) {
  if (containerKindOf(panel) != DiskImage) return CommandResult::none();
  CommandResult result = packAndReport(panel.cursorPath());
  loadImagePanel(panel);
  drawImagePanel(panel);
  return result;
}
