// The keys of a panel in image mode: movement over the three columns, marks, the viewers,
// extraction, delete and pack, and Esc back to the DOS list.
#include "imagepanel/imagekeys.h"

#include "doslist/dosdisplay.h"
#include "imagepanel/container.h"
#include "imagepanel/deletepack.h"
#include "imagepanel/extract.h"
#include "imagepanel/imagedisplay.h"
#include "imagepanel/imageload.h"
#include "panel/panelmode.h"
#include "panel/selection.h"
#include "imagepanel/rowfile.h"
#include "screen/dialogs.h"
#include "screen/keys.h"
#include "panel/flags.h"
#include "panel/pagemoves.h"
#include "panel/panel.h"
#include "viewers/basicviewer.h"
#include "viewers/hexviewer.h"
#include "viewers/screenviewer.h"

namespace {

constexpr std::string_view subdirViewMessage = "Crack no good today.";
constexpr std::string_view loadFailedMessage = "You have some problems whit crack :)";

// True means that the scan code is a movement key, not that the cursor moved: Up on the first row
// still gives true.
bool moveImageCursor(Panel& panel, uint8_t scanCode) {
  bool moved = false;
  movePanelPage(panel.imageCursor, panel.imageTop, panel.imageCount,
                [&](PagePosition& p) { moved = movePageCursor(p, scanCode, imagePageRules); });
  return moved;
}

// Needs at least one row; the callers check that, as the cursor is 1 even in an empty list.
// Stepping down afterwards lets repeated presses mark successive rows, but on the last row the
// cursor stays, so a second press there undoes the first.
void toggleCursorMark(Panel& panel) {
  uint16_t c = panel.imageCursor;
  setImageMark(panel, c, !panel.imageRow(c).selected);
  movePanelPage(panel.imageCursor, panel.imageTop, panel.imageCount, stepPageCursorDown);
}

// mark gets a row's present state and returns the new one. Going through setImageMark keeps the
// selection count and bytes in step; an empty list is left as it is.
template <class Mark>
void markEveryRow(Panel& panel, Mark mark) {
  for (uint16_t i = 1; i <= panel.imageCount; ++i) setImageMark(panel, i, mark(panel.imageRow(i).selected != 0));
}

bool showsFiles(uint8_t kind) { return kind == DiskImage || kind == Hobeta; }

void viewHex(Panel& panel) {
  uint8_t kind = containerKindOf(panel);
  if (showsFiles(kind)) {
    if (panel.imageCount == 0) return;
    loadRowFile(panel, panel.imageCursor);
    viewHexDump(panel);
  } else if (kind == Subdir) {
    showMessage(subdirViewMessage);
  } else if (kind != noContainerRow) {
    showMessage(unsupportedKindMessage);
  }
}

// Enter: a screen-like file in the picture viewer, a BASIC program in the lister.
void viewCursorFile(Panel& panel) {
  if (panel.imageCount == 0) return;
  const FileHeader& header = panel.imageRow(panel.imageCursor).header;
  // The shape is tested before the type, so a "B" file of 6912 bytes opens as a picture although
  // the information line calls it BASIC.
  bool screenLike = screenShaped(header);
  if (!screenLike && header.type != 'B') return;
  if (showsFiles(containerKindOf(panel)) && !loadRowFile(panel, panel.imageCursor)) showMessage(loadFailedMessage);
  if (screenLike)
    viewScreen(panel);
  else
    viewBasicProgram(panel);
}

void showScreen(Panel& panel) {
  // Only disk images and Hobeta files need a row here; other kinds go on to screenCommand with an
  // empty list.
  if (showsFiles(containerKindOf(panel)) && panel.imageCount == 0) return;
  screenCommand(panel);
}

void leaveImage(Panel& panel) {
  enterDosMode(panel);
  drawKeyBar(keyBarText);
  drawDosPanel(panel);
}

void handleExtendedKey(Panel& panel, uint8_t scanCode) {
  if (moveImageCursor(panel, scanCode)) {
    drawImagePanel(panel);
    return;
  }
  // These keys use the container's content, so it is compared with the shown rows first. If it has
  // changed, rowsStillShown has already reloaded, redrawn and told the user, and the command must
  // not run on the new rows. Ins changes only marks in memory and skips the check.
  switch (scanCode) {
    case scanF3:
    case scanF4:
    case scanF6:
    case scanF7:
    case scanF8:
    case scanDel:
      if (!rowsStillShown(panel)) return;
      break;
    default: break;
  }
  switch (scanCode) {
    case scanIns:
      if (panel.imageCount == 0) return;
      toggleCursorMark(panel);
      drawImagePanel(panel);
      break;
    case scanF3: viewHex(panel); break;
    case scanF4: extractCommand(panel); break;
    case scanF6: packCommand(panel); break;
    case scanF7: showScreen(panel); break;
    case scanF8:
    case scanDel: deleteCommand(panel); break;
    default: break;
  }
}

void handleCharacterKey(Panel& panel, uint8_t character) {
  // Cases that change marks break out to the redraw at the end; those that return skip it.
  switch (character) {
    case keySpace:
      if (panel.imageCount == 0) return;
      toggleCursorMark(panel);
      break;
    case keyPlus: markEveryRow(panel, [](bool) { return true; }); break;
    case keyMinus: markEveryRow(panel, [](bool) { return false; }); break;
    case keyStar: markEveryRow(panel, [](bool marked) { return !marked; }); break;
    case keyEnter:
      if (rowsStillShown(panel)) viewCursorFile(panel);
      return;
    case keyEsc: leaveImage(panel); return;
    default: return;
  }
  drawImagePanel(panel);
}

}  // namespace

void handleImageKey(Panel& panel) {
  if (!panel.isActive) return;
  // A scan code and a character can share a number, so the flag must choose the handler before the
  // code is compared.
  if (lastKeyExtended)
    handleExtendedKey(panel, lastKeyCode);
  else
    handleCharacterKey(panel, lastKeyCode);
}
