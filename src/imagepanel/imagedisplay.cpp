/*
 * Repaints a whole panel in image mode: background and frame first, then titles, column rules and
 * labels, then the selection totals, the line about the file under the cursor, the free space and
 * the file rows. The helpers work in panel-relative positions, which put turns into screen ones.
 * The rows come from the list that loadImagePanel filled, while the free space is asked for by
 * path at each repaint. Later steps write over cells of earlier ones, so the order of the calls
 * matters.
 */
#include "imagepanel/imagedisplay.h"

#include <string>

#include "imagepanel/containerkind.h"
#include "imagepanel/rowfile.h"
#include "screen/colours.h"
#include "screen/dialogs.h"
#include "screen/numbers.h"
#include "screen/textscreen.h"
#include "panel/panel.h"
#include "panel/panellines.h"
#include "zxformats/trdos.h"

namespace {

constexpr std::string_view columnTitles = "    Name         Name          Name";
constexpr std::string_view columnRule = "\xB3";
constexpr std::string_view selectedMark = "\xFB";
constexpr std::string_view bottomLabel = " ZX ";
constexpr std::string_view subdirContainerMessage = "Some crack is BAD  B*D <- It`s smail.";
constexpr std::string_view hobetaFreeText = "  free bytes in             ";  // 28 columns
constexpr int rowsTop = 2;
// A file column takes 12 cells plus one for the rule: the columns start at 1, 14 and 27, and the
// rules stand at 13 and 26.
constexpr int columnWidth = 13;
constexpr int rowWidth = 12;

// The count ends the text, not a zero byte, and the view borrows the data, which must outlive it.
std::string_view bytes(const uint8_t* data, size_t count) { return {reinterpret_cast<const char*>(data), count}; }

// What the information line calls the file, by its type and its shape.
std::string_view fileTag(const FileHeader& header) {
  if (header.type == 'B') return "<BASIC >";
  if (header.type != 'C') return "<Unknow>";
  return screenShaped(header) ? "<Screen>" : "<-Code->";
}

// Index into imageRowColour / imageCursorRowColour: marked, "B", "C", any other type.
int rowColourIndex(const ImageEntry& row) {
  // The mark is tested before the type, so a marked "B" row gets colour 0, not 1.
  if (row.selected) return 0;
  if (row.header.type == 'B') return 1;
  if (row.header.type == 'C') return 2;
  return 3;
}

// Panel-relative drawing: columns and rows counted from the panel's top-left corner.
void put(const Panel& panel, int column, int row, std::string_view text, uint8_t attr) {
  // The sums are narrowed to a byte without clipping, so callers must keep them on the screen.
  writeText(static_cast<uint8_t>(panel.x + column), static_cast<uint8_t>(panel.y + row), text, attr);
}

// Column, counted from the panel's left edge, at which a text of this length is centred.
int centred(const Panel& panel, size_t length) { return centredColumn(panel, length) - panel.x; }

// A path of up to widthMinusOne - 4 characters fits between the corners with the blank added on
// each side. A longer one keeps its first 3 characters and its end: with widthMinusOne 39, 36
// characters become 3 + "..." + the last 28, 34 in all.
std::string titlePath(const Panel& panel) {
  std::string path = containerKindOf(panel) == noContainerRow ? panel.path : panel.cursorPath();
  size_t longest = panel.widthMinusOne - 4;
  if (path.size() <= longest) return path;
  size_t tail = panel.widthMinusOne - 11;
  return path.substr(0, 3) + "..." + path.substr(path.size() - tail);
}

void drawInformationLine(const Panel& panel) {
  int row = panel.heightMinusOne - 3;
  int w = panel.widthMinusOne;
  // The count has to be tested, not the cursor: loadImagePanel leaves the cursor at 1 even when
  // there are no rows.
  if (panel.imageCount == 0) {
    put(panel, 1, row, std::string(38, ' '), imagePanelColour);
    return;
  }
  const FileHeader& header = panel.imageRow(panel.imageCursor).header;
  put(panel, 1, row, bytes(header.name, sizeof header.name), imageCursorInfoColour);
  put(panel, 10, row, bytes(&header.type, 1), imageCursorInfoColour);
  put(panel, 14, row, fileTag(header), imageCursorInfoColour);
  put(panel, w - 14, row, decimalText(header.start), imageCursorInfoColour);
  put(panel, w - 7, row, decimalText(header.length), imageCursorInfoColour);
}

void drawFreeSpaceLine(const Panel& panel) {
  int row = panel.heightMinusOne - 1;
  switch (containerKindOf(panel)) {
    case Subdir:
      showMessage(subdirContainerMessage);
      break;
    case DiskImage: {
      std::string amount = decimalText(getFreeSectors(panel.cursorPath()) * sectorSize);
      std::string image = panel.cursorFileName();
      std::string line = amount + " free bytes in disk " + image;
      int start = centred(panel, line.size());
      // The whole line goes out in the text colour, then its two values are written again in
      // theirs. With "1024" and "A.TRD" the line has 29 characters, so the name is repeated at
      // start + 24.
      put(panel, start, row, line, imageFreeTextColour);
      put(panel, start, row, amount, imageFreeValueColour);
      put(panel, start + static_cast<int>(line.size() - image.size()), row, image, imageFreeValueColour);
      break;
    }
    case Hobeta: {
      const DosEntry& file = panel.dosRow(panel.dosCursor);
      int start = centred(panel, hobetaFreeText.size());
      int end = start + static_cast<int>(hobetaFreeText.size());
      put(panel, start, row, hobetaFreeText, imageCursorInfoColour);
      put(panel, start, row, "0 ", imageHobetaValueColour);
      // The last 12 columns are a fixed field of 8 for the name, 1 for the dot and 3 for the
      // extension, so the dot keeps its place after a short name.
      put(panel, end - 12, row, file.name.view(), imageHobetaValueColour);
      put(panel, end - 4, row, ".", imageHobetaValueColour);
      put(panel, end - 3, row, file.extension.view(), imageHobetaValueColour);
      break;
    }
    default:
      break;
  }
}

void drawFileRows(const Panel& panel) {
  for (int slot = 0; slot < entriesPerPage; ++slot) {
    int number = panel.imageTop + slot;
    if (number > panel.imageCount) break;
    const ImageEntry& entry = panel.imageRow(static_cast<uint16_t>(number));
    bool underCursor = number == panel.imageCursor && panel.isActive;
    uint8_t attr = (underCursor ? imageCursorRowColour : imageRowColour)[rowColourIndex(entry)];
    // Slots run down one column before the next begins: with 16 rows per column, slot 17 lands at
    // column 14, row 3.
    int column = 1 + columnWidth * (slot / rowsPerColumn);
    int row = rowsTop + slot % rowsPerColumn;
    // Blanking all 12 cells first carries the row's colour past the type, which is the last cell
    // written below.
    put(panel, column, row, std::string(rowWidth, ' '), attr);
    put(panel, column, row, bytes(entry.header.name, sizeof entry.header.name), attr);
    put(panel, column + 8, row, entry.selected ? selectedMark : " ", attr);
    put(panel, column + 9, row, bytes(&entry.header.type, 1), attr);
  }
}

}  // namespace

void drawImagePanel(Panel& panel) {
  int w = panel.widthMinusOne;
  int h = panel.heightMinusOne;
  std::string title = titlePath(panel);

  auto right = static_cast<uint8_t>(panel.x + w);
  auto bottom = static_cast<uint8_t>(panel.y + h);
  fillRect(panel.x, panel.y, right, bottom, ' ', imagePanelColour);
  drawFrame(panel.x, panel.y, right, bottom, 2, imagePanelColour);

  put(panel, 1, 1, columnTitles, imageColumnTitleColour);
  for (int row = 1; row <= 17; ++row) {
    put(panel, 13, row, columnRule, imagePanelColour);
    put(panel, 26, row, columnRule, imagePanelColour);
  }
  put(panel, 1, 18, columnsClosingLine, imagePanelColour);
  // The label and the title lie on the frame's own rows, so they have to follow drawFrame.
  put(panel, 2, h, bottomLabel, imagePanelTitleColour);
  put(panel, 2, 0, " " + title + " ", imagePanelTitleColour);

  drawSelectionLine(panel, panel.imageSelectedCount, panel.imageSelectedBytes, imageSelectionTextColour,
                    imageSelectionValueColour);
  drawInformationLine(panel);
  drawFreeSpaceLine(panel);
  drawFileRows(panel);
}
