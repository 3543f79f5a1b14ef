// Transfers into a DOS panel: they report nothing and let the main loop re-read both lists.
#include "panel/panel.h"
#include "panel/selection.h"
#include "files/filecopy.h"
#include "transfer/refusals.h"
#include "transfer/transfers.h"
#include "zxformats/hobeta.h"

CommandResult copyDosToDos(Panel& source, Panel& target) {
  // The row's kind is not looked at: a directory or ".." fails to open as a source and
  // so changes nothing, and a copy onto the file itself leaves it intact.
  forEachChosenDosRow(source, [&](uint16_t i) {
    copyDosFile(source.entryPath(i), target.path + source.entryFileName(i));
  });
  return CommandResult::reload(ReloadMarks::cleared);
}

CommandResult copyImageToDos(Panel& source, Panel& target) {
  // The file of a Hobeta file is not copied out again.
  if (!showsDiskImage(source)) return CommandResult::none();
  std::string image = source.cursorPath();
  forEachChosenImageRow(source, [&](uint16_t i) {
    const FileHeader& header = source.imageRow(i).header;
    extractToHobeta(image, static_cast<uint8_t>(i - 1), target.path + makeHobetaName(header.name, header.type));
  });
  return CommandResult::reload(ReloadMarks::cleared);
}
