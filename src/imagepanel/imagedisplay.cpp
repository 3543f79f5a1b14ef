#include "imagepanel/imagedisplay.h"

#include <string>

#include "imagepanel/container.h"
#include "imagepanel/rowfile.h"
#include "screen/colours.h"
#include "screen/dialogs.h"
#include "screen/numbers.h"
#include "screen/textscreen.h"
#include "shell/panel/panel.h"
#include "zxformats/trdos.h"

namespace {

constexpr std::string_view columnTitles = "    Name         Name          Name";
constexpr std::string_view columnsClosed =
    "\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC1"
    "\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC1"
    "\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4";
constexpr std::string_view columnRule = "\xB3";
constexpr std::string_view selectedMark = "\xFB";
constexpr std::string_view bottomLabel = " ZX ";
constexpr std::string_view noSelection = "No files selected";
constexpr std::string_view subdirContainerMessage = "Some crack is BAD  B*D <- It`s smail.";
constexpr std::string_view hobetaFreeText = "  free bytes in             ";  // 28 columns
constexpr int rowsTop = 2;
constexpr int columnWidth = 13;
constexpr int rowWidth = 12;

std::string_view bytes(const uint8_t* data, size_t count) { return {reinterpret_cast<const char*>(data), count}; }

// What the information line calls the file, by its type and its shape.
std::string_view fileTag(const FileHeader& header) {
  if (header.type == 'B') return "<BASIC >";
  if (header.type != 'C') return "<Unknow>";
  return screenShaped(header) ? "<Screen>" : "<-Code->";
}

// Index into imageRowColour / imageCursorRowColour: marked, "B", "C", any other type.
int rowColourIndex(const ImageEntry& row) {
  if (row.selected) return 0;
  if (row.header.type == 'B') return 1;
  if (row.header.type == 'C') return 2;
  return 3;
}

class PanelPainter {
 public:
  explicit PanelPainter(const Panel& panel) : panel_(panel) {}
  void text(int column, int row, std::string_view s, uint8_t attr) const {
    writeText(static_cast<uint8_t>(panel_.x + column), static_cast<uint8_t>(panel_.y + row), s, attr);
  }
  // Column at which a text of this length is centred between the frame's sides.
  int centred(size_t length) const { return 1 + (panel_.widthMinusOne - static_cast<int>(length)) / 2; }

 private:
  const Panel& panel_;
};

std::string titlePath(const Panel& panel) {
  std::string path = containerKindOf(panel) == noContainerRow ? panel.path : panel.cursorPath();
  size_t longest = panel.widthMinusOne - 4;
  if (path.size() <= longest) return path;
  size_t tail = panel.widthMinusOne - 11;
  return path.substr(0, 3) + "..." + path.substr(path.size() - tail);
}

void drawSelectionLine(const Panel& panel, const PanelPainter& paint) {
  constexpr int row = 20;
  if (panel.imageSelectedCount == 0) {
    paint.text(paint.centred(noSelection.size()), row, noSelection, imageSelectionTextColour);
    return;
  }
  std::string amount = decimalText(panel.imageSelectedBytes);
  std::string count = decimalText(panel.imageSelectedCount);
  std::string line = amount + " bytes in " + count + " selected files";
  int start = paint.centred(line.size());
  paint.text(start, row, line, imageSelectionTextColour);
  paint.text(start, row, amount, imageSelectionValueColour);
  paint.text(start + static_cast<int>(amount.size()) + 10, row, count, imageSelectionValueColour);
}

void drawInformationLine(const Panel& panel, const PanelPainter& paint) {
  int row = panel.heightMinusOne - 3;
  int w = panel.widthMinusOne;
  if (panel.imageCount == 0) {
    paint.text(1, row, std::string(38, ' '), imagePanelColour);
    return;
  }
  const FileHeader& header = panel.imageRow(panel.imageCursor).header;
  paint.text(1, row, bytes(header.name, sizeof header.name), imageCursorInfoColour);
  paint.text(10, row, bytes(&header.type, 1), imageCursorInfoColour);
  paint.text(14, row, fileTag(header), imageCursorInfoColour);
  paint.text(w - 14, row, decimalText(header.start), imageCursorInfoColour);
  paint.text(w - 7, row, decimalText(header.length), imageCursorInfoColour);
}

void drawFreeSpaceLine(const Panel& panel, const PanelPainter& paint) {
  int row = panel.heightMinusOne - 1;
  switch (containerKindOf(panel)) {
    case Subdir:
      showMessage(subdirContainerMessage);
      break;
    case DiskImage: {
      std::string amount = decimalText(getFreeSectors(panel.cursorPath()) * sectorSize);
      std::string image = panel.cursorFileName();
      std::string line = amount + " free bytes in disk " + image;
      int start = paint.centred(line.size());
      paint.text(start, row, line, imageFreeTextColour);
      paint.text(start, row, amount, imageFreeValueColour);
      paint.text(start + static_cast<int>(line.size() - image.size()), row, image, imageFreeValueColour);
      break;
    }
    case Hobeta: {
      const DosEntry& file = panel.dosRow(panel.dosCursor);
      int start = paint.centred(hobetaFreeText.size());
      int end = start + static_cast<int>(hobetaFreeText.size());
      paint.text(start, row, hobetaFreeText, imageCursorInfoColour);
      paint.text(start, row, "0 ", imageHobetaValueColour);
      paint.text(end - 12, row, file.name.view(), imageHobetaValueColour);
      paint.text(end - 4, row, ".", imageHobetaValueColour);
      paint.text(end - 3, row, file.extension.view(), imageHobetaValueColour);
      break;
    }
    default:
      break;
  }
}

void drawFileRows(const Panel& panel, const PanelPainter& paint) {
  for (int slot = 0; slot < entriesPerPage; ++slot) {
    int number = panel.imageTop + slot;
    if (number > panel.imageCount) break;
    const ImageEntry& entry = panel.imageRow(static_cast<uint16_t>(number));
    bool underCursor = number == panel.imageCursor && panel.isActive;
    uint8_t attr = (underCursor ? imageCursorRowColour : imageRowColour)[rowColourIndex(entry)];
    int column = 1 + columnWidth * (slot / rowsPerColumn);
    int row = rowsTop + slot % rowsPerColumn;
    paint.text(column, row, std::string(rowWidth, ' '), attr);
    paint.text(column, row, bytes(entry.header.name, sizeof entry.header.name), attr);
    paint.text(column + 8, row, entry.selected ? selectedMark : " ", attr);
    paint.text(column + 9, row, bytes(&entry.header.type, 1), attr);
  }
}

}  // namespace

void drawImagePanel(Panel& panel) {
  PanelPainter paint(panel);
  int w = panel.widthMinusOne;
  int h = panel.heightMinusOne;
  std::string title = titlePath(panel);

  auto right = static_cast<uint8_t>(panel.x + w);
  auto bottom = static_cast<uint8_t>(panel.y + h);
  fillRect(panel.x, panel.y, right, bottom, ' ', imagePanelColour);
  drawFrame(panel.x, panel.y, right, bottom, 2, imagePanelColour);

  paint.text(1, 1, columnTitles, imageColumnTitleColour);
  for (int row = 1; row <= 17; ++row) {
    paint.text(13, row, columnRule, imagePanelColour);
    paint.text(26, row, columnRule, imagePanelColour);
  }
  paint.text(1, 18, columnsClosed, imagePanelColour);
  paint.text(2, h, bottomLabel, imagePanelTitleColour);
  paint.text(2, 0, " " + title + " ", imagePanelTitleColour);

  drawSelectionLine(panel, paint);
  drawInformationLine(panel, paint);
  drawFreeSpaceLine(panel, paint);
  drawFileRows(panel, paint);
}
