// The keys of a panel in image mode: movement over the three columns, marks, the viewers,
// extraction, delete and pack, and Esc back to the DOS list.
#include "imagepanel/imagekeys.h"

#include "doslist/dosdisplay.h"
#include "imagepanel/container.h"
#include "imagepanel/deletepack.h"
#include "imagepanel/extract.h"
#include "imagepanel/imagedisplay.h"
#include "panel/panelmode.h"
#include "panel/selection.h"
#include "imagepanel/rowfile.h"
#include "screen/dialogs.h"
#include "screen/keys.h"
#include "panel/pagemoves.h"
#include "panel/panel.h"
#include "viewers/basicviewer.h"
#include "viewers/hexviewer.h"
#include "viewers/screenviewer.h"

namespace {

constexpr std::string_view subdirViewMessage = "Crack no good today.";
constexpr std::string_view loadFailedMessage = "You have some problems whit crack :)";

bool moveImageCursor(Panel& panel, uint8_t scanCode) {
  bool moved = false;
  movePanelPage(panel.imageCursor, panel.imageTop, panel.imageCount,
                [&](PagePosition& p) { moved = movePageCursor(p, scanCode, imagePageRules); });
  return moved;
}

void toggleCursorMark(Panel& panel) {
  uint16_t c = panel.imageCursor;
  setImageMark(panel, c, !panel.imageRow(c).selected);
  movePanelPage(panel.imageCursor, panel.imageTop, panel.imageCount, stepPageCursorDown);
}

template <class Mark>
void markEveryRow(Panel& panel, Mark mark) {
  for (uint16_t i = 1; i <= panel.imageCount; ++i) setImageMark(panel, i, mark(panel.imageRow(i).selected != 0));
}

bool showsFiles(uint8_t kind) { return kind == DiskImage || kind == Hobeta; }

CommandResult viewHex(Panel& panel) {
  uint8_t kind = containerKindOf(panel);
  if (showsFiles(kind)) {
    if (panel.imageCount == 0) return CommandResult::none();
    loadRowFile(panel, panel.imageCursor);
    return viewHexDump(panel);
  }
  if (kind == Subdir) {
    showMessage(subdirViewMessage);
  } else if (kind != noContainerRow) {
    showMessage(unsupportedKindMessage);
  }
  return CommandResult::none();
}

// Enter: a screen-like file in the picture viewer, a BASIC program in the lister.
CommandResult viewCursorFile(Panel& panel) {
  if (panel.imageCount == 0) return CommandResult::none();
  const FileHeader& header = panel.imageRow(panel.imageCursor).header;
  bool screenLike = screenShaped(header);
  if (!screenLike && header.type != 'B') return CommandResult::none();
  if (showsFiles(containerKindOf(panel)) && !loadRowFile(panel, panel.imageCursor)) showMessage(loadFailedMessage);
  return screenLike ? viewScreen(panel) : viewBasicProgram(panel);
}

CommandResult showScreen(Panel& panel) {
  if (showsFiles(containerKindOf(panel)) && panel.imageCount == 0) return CommandResult::none();
  return screenCommand(panel);
}

CommandResult leaveImage(Panel& panel) {
  CommandResult result = enterDosMode(panel);
  drawKeyBar(result.keyBarText);
  drawDosPanel(panel);
  return result;
}

CommandResult handleExtendedKey(Panel& panel, uint8_t scanCode) {
  if (moveImageCursor(panel, scanCode)) {
    drawImagePanel(panel);
    return CommandResult::none();
  }
  switch (scanCode) {
    case scanIns:
      if (panel.imageCount == 0) return CommandResult::none();
      toggleCursorMark(panel);
      drawImagePanel(panel);
      return CommandResult::none();
    case scanF3: return viewHex(panel);
    case scanF4: return extractCommand(panel);
    case scanF6: return packCommand(panel);
    case scanF7: return showScreen(panel);
    case scanF8:
    case scanDel: return deleteCommand(panel);
    default: return CommandResult::none();
  }
}

CommandResult handleCharacterKey(Panel& panel, uint8_t character) {
  switch (character) {
    case keySpace:
      if (panel.imageCount == 0) return CommandResult::none();
      toggleCursorMark(panel);
      break;
    case keyPlus: markEveryRow(panel, [](bool) { return true; }); break;
    case keyMinus: markEveryRow(panel, [](bool) { return false; }); break;
    case keyStar: markEveryRow(panel, [](bool marked) { return !marked; }); break;
    case keyEnter: return viewCursorFile(panel);
    case keyEsc: return leaveImage(panel);
    default: return CommandResult::none();
  }
  drawImagePanel(panel);
  return CommandResult::none();
}

}  // namespace

CommandResult handleImageKey(Panel& panel) {
  if (!panel.isActive) return CommandResult::none();
  if (lastKeyExtended) return handleExtendedKey(panel, lastKeyCode);
  return handleCharacterKey(panel, lastKeyCode);
}
