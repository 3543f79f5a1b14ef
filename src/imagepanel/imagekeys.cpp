// The keys of a panel in image mode: movement over the three columns, marks, the viewers,
// extraction, delete and pack, and Esc back to the DOS list.
#include "imagepanel/imagekeys.h"

#include "doslist/dosdisplay.h"
#include "imagepanel/containerkind.h"
#include "imagepanel/deletepack.h"
#include "imagepanel/extract.h"
#include "imagepanel/imagedisplay.h"
#include "imagepanel/imageload.h"
#include "panel/panelmode.h"
#include "panel/selection.h"
#include "imagepanel/rowfile.h"
#include "screen/dialogs.h"
#include "screen/keys.h"
#include "panel/keytable.h"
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

// Movement and marking keys redraw their own panel at once and ask nothing of the loop.
CommandResult redrawn(Panel& panel) {
  drawImagePanel(panel);
  return CommandResult::none();
}

CommandResult toggleCursorMark(Panel& panel) {
  if (panel.imageCount == 0) return CommandResult::none();
  uint16_t c = panel.imageCursor;
  setImageMark(panel, c, !panel.imageRow(c).selected);
  movePanelPage(panel.imageCursor, panel.imageTop, panel.imageCount, stepPageCursorDown);
  return redrawn(panel);
}

template <class Mark>
CommandResult markEveryRow(Panel& panel, Mark mark) {
  for (uint16_t i = 1; i <= panel.imageCount; ++i) setImageMark(panel, i, mark(panel.imageRow(i).selected != 0));
  return redrawn(panel);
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

// A command on the rows acts only while they still show the image: when it has changed
// under the panel, the rows are read again and shown instead, and the command does nothing.
template <CommandResult (*command)(Panel&)>
CommandResult onShownRows(Panel& panel) {
  return rowsStillShown(panel) ? command(panel) : CommandResult::none();
}

// The keys after the movement keys, which come first.
constexpr KeyAction<Panel> imageKeys[] = {
    {1, scanIns, toggleCursorMark},
    {1, scanF3, onShownRows<viewHex>},
    {1, scanF4, onShownRows<extractCommand>},
    {1, scanF6, onShownRows<packCommand>},
    {1, scanF7, onShownRows<showScreen>},
    {1, scanF8, onShownRows<deleteCommand>},
    {1, scanDel, onShownRows<deleteCommand>},
    {0, keySpace, toggleCursorMark},
    {0, keyPlus, [](Panel& panel) { return markEveryRow(panel, [](bool) { return true; }); }},
    {0, keyMinus, [](Panel& panel) { return markEveryRow(panel, [](bool) { return false; }); }},
    {0, keyStar, [](Panel& panel) { return markEveryRow(panel, [](bool marked) { return !marked; }); }},
    {0, keyEnter, onShownRows<viewCursorFile>},
    {0, keyEsc, leaveImage},
};

}  // namespace

CommandResult handleImageKey(Panel& panel) {
  if (!panel.isActive) return CommandResult::none();
  if (lastKeyExtended && moveImageCursor(panel, lastKeyCode)) return redrawn(panel);
  return actOnKey(imageKeys, panel);
}
