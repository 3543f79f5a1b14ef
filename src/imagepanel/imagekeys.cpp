// The keys of a panel in image mode: movement over the three columns, marks, the viewers,
// extraction, delete and pack, and Esc back to the DOS list.
#include "imagepanel/imagekeys.h"

#include "doslist/display.h"
#include "imagepanel/container.h"
#include "imagepanel/deletepack.h"
#include "imagepanel/extract.h"
#include "imagepanel/imagedisplay.h"
#include "panel/panelmode.h"
#include "panel/selection.h"
#include "imagepanel/rowfile.h"
#include "screen/dialogs.h"
#include "screen/keys.h"
#include "panel/flags.h"
#include "panel/panel.h"
#include "viewers/basicviewer.h"
#include "viewers/hexviewer.h"
#include "viewers/screenviewer.h"

namespace {

constexpr std::string_view subdirViewMessage = "Crack no good today.";
constexpr std::string_view loadFailedMessage = "You have some problems whit crack :)";
constexpr int page = entriesPerPage;
constexpr int column = rowsPerColumn;

// C, T and N of the movement rules: cursor, first row shown, rows.
struct Position {
  int c, t, n;
};

void home(Position& p) { p.c = 1, p.t = 1; }
void up(Position& p) {
  if (p.c > 1) p.c -= 1;
  if (p.c < p.t) p.t = p.c;
}
void down(Position& p) {
  if (p.c < p.n) p.c += 1;
  if (p.c > p.t + page - 1 && p.t < p.n - (page - 1)) p.t += 1;
}
void pageUp(Position& p) {
  if (p.c != p.t) {
    p.c = p.t;
    return;
  }
  p.t = p.t > page ? p.t - page : 1;
  p.c = p.t;
}
void pageDown(Position& p) {
  int last = p.t + page - 1;
  if (p.n <= page)
    p.c = p.n;
  else if (p.c != last)
    p.c = last > p.n ? p.n : last;
  else if (p.t + 2 * page - 1 > p.n)
    p.t = p.n - (page - 1), p.c = p.n;
  else
    p.t += page, p.c = p.t + page - 1;
}
void end(Position& p) {
  p.c = p.n;
  if (p.n > page) p.t = p.n - (page - 1);
}
void left(Position& p) {
  if (p.c > p.t + column)
    p.c -= column;
  else
    pageUp(p);
}
void right(Position& p) {
  if (p.c < p.t + 2 * column - 1)
    p.c += column;
  else
    pageDown(p);
  if (p.c > p.n) p.c = p.n;
}

struct Move {
  uint8_t scanCode;
  void (*apply)(Position&);
};
constexpr Move moves[] = {
    {scanHome, home}, {scanUp, up},     {scanDown, down}, {scanPgUp, pageUp},
    {scanPgDn, pageDown}, {scanEnd, end}, {scanLeft, left}, {scanRight, right},
};

bool moveImageCursor(Panel& panel, uint8_t scanCode) {
  for (const Move& move : moves) {
    if (move.scanCode != scanCode) continue;
    // An empty list keeps its cursor on row 1.
    if (panel.imageCount > 0) {
      Position p{panel.imageCursor, panel.imageTop, panel.imageCount};
      move.apply(p);
      panel.imageCursor = static_cast<uint16_t>(p.c);
      panel.imageTop = static_cast<uint16_t>(p.t);
    }
    return true;
  }
  return false;
}

void toggleCursorMark(Panel& panel) {
  uint16_t c = panel.imageCursor;
  setImageMark(panel, c, !panel.imageRow(c).selected);
  if (c < panel.imageCount) panel.imageCursor += 1;
  if (panel.imageCursor > panel.imageTop + page - 1) panel.imageTop += 1;
}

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
  bool screenLike = screenShaped(header);
  if (!screenLike && header.type != 'B') return;
  if (showsFiles(containerKindOf(panel)) && !loadRowFile(panel, panel.imageCursor)) showMessage(loadFailedMessage);
  if (screenLike)
    viewScreen(panel);
  else
    viewBasicProgram(panel);
}

void showScreen(Panel& panel) {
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
  switch (character) {
    case keySpace:
      if (panel.imageCount == 0) return;
      toggleCursorMark(panel);
      break;
    case keyPlus: markEveryRow(panel, [](bool) { return true; }); break;
    case keyMinus: markEveryRow(panel, [](bool) { return false; }); break;
    case keyStar: markEveryRow(panel, [](bool marked) { return !marked; }); break;
    case keyEnter: viewCursorFile(panel); return;
    case keyEsc: leaveImage(panel); return;
    default: return;
  }
  drawImagePanel(panel);
}

}  // namespace

void handleImageKey(Panel& panel) {
  if (!panel.isActive) return;
  if (lastKeyExtended)
    handleExtendedKey(panel, lastKeyCode);
  else
    handleCharacterKey(panel, lastKeyCode);
}
