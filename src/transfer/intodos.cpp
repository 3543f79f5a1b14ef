// Transfers into a DOS panel: they let the main loop re-read both lists. A file of the
// target's that a copy would replace is asked about first, and the files kept are counted
// at the end; failures are not reported.
#include "panel/flags.h"
#include "panel/panel.h"
#include "panel/replacing.h"
#include "panel/selection.h"
#include "files/filecopy.h"
#include "platform/machine.h"
#include "transfer/refusals.h"
#include "transfer/transfers.h"
#include "zxformats/hobeta.h"

void copyDosToDos(Panel& source, Panel& target) {
  // The row's kind is not looked at: a directory or ".." fails to open as a source and
  // so changes nothing, and a copy onto the file itself leaves it intact. Neither replaces
  // a file, so neither asks.
  ReplaceQuestions questions(source.dosSelectedCount > 1);
  forEachChosenDosRow(source, [&](uint16_t i) {
    std::string from = source.entryPath(i);
    std::string name = source.entryFileName(i);
    std::string to = target.path + name;
    bool replacesNothing = source.dosRow(i).kind == Subdir || platform::machine().dos.sameFile(from, to);
    if (replacesNothing || questions.mayWrite(to, name)) copyDosFile(from, to);
  });
  questions.reportKept();
  requestReload(ReloadMarks::cleared);
}

void copyImageToDos(Panel& source, Panel& target) {
  // The file of a Hobeta file is not copied out again.
  if (!showsDiskImage(source)) return;
  std::string image = source.cursorPath();
  // Two records of one name in one run: the second finds the first's file and asks.
  ReplaceQuestions questions(source.imageSelectedCount > 1);
  forEachChosenImageRow(source, [&](uint16_t i) {
    const FileHeader& header = source.imageRow(i).header;
    std::string name = makeHobetaName(header.name, header.type);
    if (questions.mayWrite(target.path + name, name))
      extractToHobeta(image, static_cast<uint8_t>(i - 1), target.path + name);
  });
  questions.reportKept();
  requestReload(ReloadMarks::cleared);
}
