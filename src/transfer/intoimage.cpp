// Transfers into an image panel: each file goes through an adder, whose result is shown,
// and the target's catalogue is read again. The DOS lists have not changed.
#include "imagepanel/containerkind.h"
#include "imagepanel/imageload.h"
#include "screen/messages.h"
#include "panel/addresult.h"
#include "panel/panel.h"
#include "panel/selection.h"
#include "transfer/refusals.h"
#include "transfer/transfers.h"
#include "zxformats/imagewriter.h"

namespace {

CommandResult reloadTarget(Panel& target) {
  loadImagePanel(target);
  return CommandResult::redraw();
}

}  // namespace

CommandResult copyDosToImage(Panel& source, Panel& target) {
  if (!showsDiskImage(target)) return CommandResult::none();
  std::string image = target.cursorPath();
  CommandResult asked;
  forEachChosenDosRow(source, [&](uint16_t i) {
    uint8_t kind = source.dosRow(i).kind;
    uint8_t result;
    if (kind == Hobeta)
      result = addHobetaToImage(source.entryPath(i), image);
    else if (kind == Screen)
      result = addScreenToImage(source.entryPath(i), image);
    else {
      refuseKind(kind);
      return;
    }
    showAddResult(result, dosToImageIoMessage);
    // After every file, so that the panel lists what the image now holds.
    asked |= reloadTarget(target);
  });
  return asked;
}

CommandResult copyImageToImage(Panel& source, Panel& target) {
  uint8_t kind = containerKindOf(source);
  if (kind != DiskImage && kind != Hobeta) {
    refuseKind(kind);
    return CommandResult::none();
  }
  if (!showsDiskImage(target)) return CommandResult::none();
  std::string image = target.cursorPath();
  if (kind == Hobeta) {
    // A Hobeta file holds one file: it is copied whatever the selection, which stays.
    showAddResult(addHobetaToImage(source.cursorPath(), image), ioErrorMessage);
  } else {
    std::string sourceImage = source.cursorPath();
    forEachChosenImageRow(source, [&](uint16_t i) {
      showAddResult(addImageFileToImage(sourceImage, static_cast<uint8_t>(i - 1), image), ioErrorMessage);
    });
  }
  return reloadTarget(target);
}
