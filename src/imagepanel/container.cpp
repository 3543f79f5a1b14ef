#include "imagepanel/container.h"

#include <cstring>
#include <string>
#include <vector>

#include "imagepanel/imageload.h"
#include "platform/machine.h"
#include "screen/dialogs.h"
#include "panel/panel.h"
#include "panel/panelmode.h"
#include "panel/selection.h"

namespace {

bool holdsCatalogue(uint8_t kind) { return kind == DiskImage || kind == Hobeta; }

// The cursor row on the page, moving the page as little as possible.
void showCursorRow(Panel& panel) {
  if (panel.dosCursor < panel.dosTop)
    panel.dosTop = panel.dosCursor;
  else if (panel.dosCursor > panel.dosTop + entriesPerPage - 1)
    panel.dosTop = static_cast<uint16_t>(panel.dosCursor - (entriesPerPage - 1));
}

bool isContainerRow(const Panel& panel, uint16_t i, bool byName) {
  if (!holdsCatalogue(panel.dosRow(i).kind)) return false;
  if (byName && panel.entryFileName(i) != panel.containerName) return false;
  if (panel.containerHostPath.empty()) return byName;
  auto host = platform::machine().dos.hostPath(panel.entryPath(i));
  return host && host->string() == panel.containerHostPath;
}

// The row of the container: the row of its name when that is still the same host file,
// else the row that now names that host file under another alias; 0 when it has gone.
uint16_t findContainerRow(const Panel& panel) {
  if (panel.containerName.empty()) return 0;
  for (uint16_t i = 1; i <= panel.dosCount; ++i)
    if (isContainerRow(panel, i, true)) return i;
  if (panel.containerHostPath.empty()) return 0;
  for (uint16_t i = 1; i <= panel.dosCount; ++i)
    if (isContainerRow(panel, i, false)) return i;
  return 0;
}

// Another command (a pack from the other panel, a new image written over this one, an
// emulator run) may have rewritten the container since its rows were read: the rows are
// read again, and the marks and the page kept when the catalogue has not changed.
void refreshRows(Panel& panel) {
  std::vector<ImageEntry> before(panel.imageEntries, panel.imageEntries + panel.imageCount);
  uint16_t top = panel.imageTop;
  loadImagePanel(panel);
  if (panel.imageCount != before.size()) return;
  for (uint16_t i = 1; i <= panel.imageCount; ++i)
    if (std::memcmp(&panel.imageRow(i).header, &before[i - 1].header, sizeof(FileHeader)) != 0) return;
  for (uint16_t i = 1; i <= panel.imageCount; ++i) setImageMark(panel, i, before[i - 1].selected != 0);
  panel.imageTop = top;
}

}  // namespace

CommandResult keepContainer(Panel& panel) {
  if (panel.mode != imageMode) return CommandResult::none();
  if (uint16_t row = findContainerRow(panel)) {
    panel.dosCursor = row;
    panel.containerName = panel.entryFileName(row);
    showCursorRow(panel);
    refreshRows(panel);
    return CommandResult::none();
  }
  CommandResult result = enterDosMode(panel);
  showMessage(containerGoneMessage);
  return result |= CommandResult::redraw();
}
