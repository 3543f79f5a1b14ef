#include "imagepanel/extract.h"

#include "imagepanel/container.h"
#include "panel/selection.h"
#include "imagepanel/rowfile.h"
#include "screen/dialogs.h"
#include "panel/flags.h"
#include "panel/panel.h"
#include "panel/replacing.h"
#include "zxformats/hobeta.h"

namespace {

constexpr std::string_view subdirMessage = "Some crack will BAD.";
constexpr std::string_view hobetaMessage = "Extract from what ? (It`s hobeta file).";
constexpr std::string_view screenMessage = "This file allready extract.";

// Written under its bare name, so into the directory that was current at start-up; a file
// of that name there is replaced only when the user says so. A record that cannot be read
// writes nothing, so that no Hobeta file ever carries another file's bytes.
void extractRow(Panel& panel, uint16_t i, ReplaceQuestions& questions) {
  if (!loadRowFile(panel, i)) return;
  const FileHeader& header = panel.imageRow(i).header;
  std::string name = makeHobetaName(header.name, header.type);
  if (questions.mayWrite(name, name)) writeHobetaFile(name, panel.loadedFile);
}

}  // namespace

void extractCommand(Panel& panel) {
  switch (containerKindOf(panel)) {
    case Subdir: showMessage(subdirMessage); return;
    case Hobeta: showMessage(hobetaMessage); return;
    case Screen: showMessage(screenMessage); return;
    case DiskImage: break;
    default: return;
  }
  if (panel.imageCount == 0) return;
  ReplaceQuestions questions(panel.imageSelectedCount > 1);
  forEachChosenImageRow(panel, [&](uint16_t i) { extractRow(panel, i, questions); });
  questions.reportKept();
  // The new files show up once the DOS lists are read again.
  requestReload(ReloadMarks::cleared);
}
