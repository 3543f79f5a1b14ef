// The keys of a panel in DOS mode: movement, marks, entering directories, deleting files,
// and the commands that open their own dialogs (new image, drive menu).
#include "dospanel/doskeys.h"

#include <string>

#include "dospanel/dosmoves.h"
#include "dospanel/drives.h"
#include "panel/selection.h"
#include "dospanel/newimage.h"
#include "dospanel/openrow.h"
#include "dospanel/packrow.h"
#include "doslist/dosdisplay.h"
#include "doslist/scan.h"
#include "doslist/sort.h"
#include "platform/machine.h"
#include "screen/messages.h"
#include "screen/dialogs.h"
#include "screen/keys.h"
#include "panel/keytable.h"
#include "panel/panel.h"

namespace {

constexpr std::string_view directoryNotDeleted = "You can`t delete directory.";
constexpr size_t longestPath = 255;

bool onSubdir(const Panel& panel) { return panel.dosRow(panel.dosCursor).kind == Subdir; }

// Movement and marking keys redraw their own panel at once and ask nothing of the loop.
CommandResult redrawn(Panel& panel) {
  drawDosPanel(panel);
  return CommandResult::none();
}

CommandResult toggleCursorMark(Panel& panel) {
  if (panel.dosCount == 0) return CommandResult::none();
  if (!onSubdir(panel)) setDosMark(panel, panel.dosCursor, !panel.dosRow(panel.dosCursor).selected);
  dosCursorDown(panel);
  return redrawn(panel);
}

// Subdirectories are never marked; mark gives a file row's new mark from its old one.
template <typename Mark>
CommandResult markFileRows(Panel& panel, Mark mark) {
  for (uint16_t i = 1; i <= panel.dosCount; ++i) {
    const DosEntry& row = panel.dosRow(i);
    if (row.kind != Subdir) setDosMark(panel, i, mark(row.selected != 0));
  }
  return redrawn(panel);
}

CommandResult unmarkAll(Panel& panel) {
  for (uint16_t i = 1; i <= panel.dosCount; ++i) setDosMark(panel, i, false);
  return redrawn(panel);
}

void enterDirectory(Panel& panel) {
  const DosEntry& row = panel.dosRow(panel.dosCursor);
  std::string path = panel.path;
  if (row.name.view() == "..") {
    // From the character before the final backslash back to the one before it.
    size_t previous = path.size() >= 2 ? path.rfind('\\', path.size() - 2) : std::string::npos;
    if (previous == std::string::npos) return;
    path.resize(previous + 1);
  } else {
    path += row.name.view();
    if (!row.extension.empty()) path += "." + std::string(row.extension.view());
    path += "\\";
    if (path.size() > longestPath) return;  // a DOS path could not hold it
  }
  panel.path = path;
  scanDirectory(panel);
  panel.dosCursor = panel.dosCount > 0 ? 1 : 0;
  panel.dosTop = 1;
  sortDosEntries(panel);
  drawDosPanel(panel);
}

CommandResult enterRow(Panel& panel) {
  if (panel.dosCount == 0) return CommandResult::none();
  switch (panel.dosRow(panel.dosCursor).kind) {
    case Subdir:
      enterDirectory(panel);
      return CommandResult::none();
    case DiskImage:
    case Hobeta:
    case Screen:
      return openFileRow(panel);
    default:
      return CommandResult::none();
  }
}

CommandResult deleteFiles(Panel& panel) {
  if (panel.dosCount == 0) return CommandResult::none();
  if (!confirm(deleteQuestion)) return CommandResult::redraw();
  if (onSubdir(panel)) {
    showMessage(directoryNotDeleted);
  } else {
    forEachChosenDosRow(panel, [&](uint16_t i) { deleteDosFile(panel.entryPath(i)); });
  }
  return CommandResult::reload(ReloadMarks::cleared);
}

CommandResult changeDrive(Panel& panel) {
  if (chooseDrive(panel)) {
    scanDirectory(panel);
    sortDosEntries(panel);
  }
  return redrawn(panel);
}

// The keys after the movement keys, which come first.
constexpr KeyAction<Panel> dosKeys[] = {
    {1, scanIns, toggleCursorMark},
    {1, scanF4, newImageCommand},
    {1, scanF6, packDosRow},
    {1, scanF8, deleteFiles},
    {1, scanDel, deleteFiles},
    {1, scanAltD, changeDrive},
    {0, keySpace, toggleCursorMark},
    {0, keyStar, [](Panel& panel) { return markFileRows(panel, [](bool marked) { return !marked; }); }},
    {0, keyPlus, [](Panel& panel) { return markFileRows(panel, [](bool) { return true; }); }},
    {0, keyMinus, unmarkAll},
    {0, keyEnter, enterRow},
};

}  // namespace

CommandResult handleDosKey(Panel& panel) {
  if (!panel.isActive) return CommandResult::none();
  if (lastKeyExtended && moveDosCursor(panel, lastKeyCode)) return redrawn(panel);
  return actOnKey(dosKeys, panel);
}

uint16_t deleteDosFile(std::string_view path) {
  platform::dos::Dos& dos = platform::machine().dos;
  platform::dos::Handle handle = 0;
  // Opened for writing first, so that a read-only file stays where it is.
  if (!dos.open(path, platform::dos::OpenMode::readWrite, handle)) return dos.lastError();
  dos.close(handle);
  // A failed erase is not reported: the file shows up again at the next scan.
  dos.erase(path);
  return platform::dos::errNone;
}
