// Drawing a panel in DOS mode: frame and titles, three columns of 16 rows, and the
// information lines at the foot. Everything is drawn afresh from the Panel's fields.
#include "doslist/dosdisplay.h"

#include <initializer_list>
#include <string>
#include <string_view>

#include "screen/colours.h"
#include "screen/numbers.h"
#include "screen/textscreen.h"
#include "panel/panel.h"
#include "panel/panellines.h"

namespace {

constexpr uint8_t blank = ' ';
constexpr uint8_t doubleFrame = 2;
constexpr uint8_t separator = 0xB3;  // │
constexpr char mark = static_cast<char>(0xFB);  // √
// Columns start at 1, 14 and 27 from the panel's left edge, which puts the separators at 13 and
// 26; drawDosPanel uses those two numbers directly, so they must change together.
constexpr int columnStep = 13;  // a column and its separator

constexpr std::string_view columnTitles = "    Name         Name         Name";
constexpr std::string_view dosLabel = " DOS ";

// By EntryKind.
constexpr std::string_view kindTags[7] = {"<SUBDIR>", "<-DISK->", "<HoBeta>", "<-TAPE->",
                                          "<SPeCcy>", "<SCReen>", "<-Z 80->"};

// Paths of this length or more are shown by their start and their end.
constexpr size_t longPath = 35;
// Head, dots and tail make 3 + 3 + 29 = 35 characters, 37 with the spaces around them. The title
// starts 2 columns in and so ends at column 38, the last one inside the frame.
constexpr size_t pathHead = 3;
constexpr size_t pathTail = 29;

constexpr std::string_view blanks = "                                      ";  // 38, the inside of the panel
constexpr size_t columnWidth = 12;

// Writes the pieces one after the other from (x, y); nothing is put together in memory.
void writePieces(uint8_t x, uint8_t y, std::initializer_list<std::string_view> pieces, uint8_t attr) {
  // x moves on by each piece's length, so an empty piece takes no room.
  for (std::string_view piece : pieces) {
    writeText(x, y, piece, attr);
    x = static_cast<uint8_t>(x + piece.size());
  }
}

void drawPathTitle(const Panel& panel) {
  std::string_view path = panel.path;
  uint8_t x = static_cast<uint8_t>(panel.x + 2);
  if (path.size() < longPath)
    writePieces(x, panel.y, {" ", path, " "}, panelTitleColour);
  else
    writePieces(x, panel.y, {" ", path.substr(0, pathHead), "...", path.substr(path.size() - pathTail), " "},
                panelTitleColour);
}

uint8_t rowColour(const Panel& panel, uint16_t index, const DosEntry& row) {
  // The cursor shows only in the active panel; in the other one its row is coloured like the rest.
  // A mark takes precedence over the kind's colour in both cases.
  if (index == panel.dosCursor && panel.isActive) return row.selected ? cursorSelectedColour : cursorKindColour[row.kind];
  return row.selected ? selectedColour : kindColour[row.kind];
}

void drawRows(const Panel& panel) {
  for (int slot = 0; slot < entriesPerPage; ++slot) {
    uint16_t index = static_cast<uint16_t>(panel.dosTop + slot);
    // Rows are numbered from 1, so the last valid index is dosCount itself, and an empty list
    // stops here at once when dosTop is 1.
    if (index > panel.dosCount) break;
    const DosEntry& row = panel.dosRow(index);
    uint8_t colour = rowColour(panel, index, row);
    // Slots fill a column downwards before moving right: with 16 rows, slot 20 is column 1, row 4,
    // drawn at panel.x + 14, panel.y + 6.
    uint8_t cx = static_cast<uint8_t>(panel.x + 1 + columnStep * (slot / rowsPerColumn));
    uint8_t cy = static_cast<uint8_t>(panel.y + 2 + slot % rowsPerColumn);
    // Blanks the whole cell first, so that the row's colour also fills the gaps beside short
    // names.
    writeText(cx, cy, blanks.substr(0, columnWidth), colour);
    writeText(cx, cy, row.name.view(), colour);
    // The length of 1 is needed, as mark is a single character with no terminator.
    writeText(static_cast<uint8_t>(cx + 8), cy, std::string_view(row.selected ? &mark : " ", 1), colour);
    writeText(static_cast<uint8_t>(cx + 9), cy, row.extension.view(), colour);
  }
}

void drawCursorInfo(const Panel& panel) {
  uint8_t x = panel.x;
  uint8_t y = static_cast<uint8_t>(panel.y + 19);
  // Cursor 0 means there is no row to describe, so the line is cleared without reading one.
  if (panel.dosCursor == 0) {
    writeText(static_cast<uint8_t>(x + 1), y, blanks, cursorInfoColour);
    return;
  }
  const DosEntry& row = panel.dosRow(panel.dosCursor);
  writeText(static_cast<uint8_t>(x + 1), y, row.name.view(), cursorInfoColour);
  writeText(static_cast<uint8_t>(x + 10), y, row.extension.view(), cursorInfoColour);
  writeText(static_cast<uint8_t>(x + 14), y, kindTags[row.kind], cursorInfoColour);
  // Ten columns lie between here and the file count, enough for the ten digits of the largest
  // 32-bit size.
  writeText(static_cast<uint8_t>(x + 23), y, decimalText(row.size), cursorInfoColour);
  writeText(static_cast<uint8_t>(x + 33), y, decimalText(row.fileCount), cursorInfoColour);
}


void drawFreeSpace(const Panel& panel) {
  constexpr std::string_view freeOnDrive = " free Kbytes on drive ";
  uint8_t y = static_cast<uint8_t>(panel.y + 21);
  size_t length = panel.freeSpaceText.size() + freeOnDrive.size() + panel.driveName.size();
  uint8_t start = centredColumn(panel, length);
  // The full line goes down in the text colour first, then the two values are written over it in
  // their own. For a value of 3 characters and a 2-character drive name the length is 3 + 22 + 2 =
  // 27, and the name lands at start + 25.
  writePieces(start, y, {panel.freeSpaceText, freeOnDrive, panel.driveName}, freeTextColour);
  writeText(start, y, panel.freeSpaceText, freeValueColour);
  // The drive name covers the last two characters of the line.
  writeText(static_cast<uint8_t>(start + length - 2), y, panel.driveName, freeValueColour);
}

}  // namespace

void drawDosPanel(Panel& panel) {
  uint8_t x0 = panel.x;
  uint8_t y0 = panel.y;
  uint8_t x1 = static_cast<uint8_t>(x0 + panel.widthMinusOne);
  uint8_t y1 = static_cast<uint8_t>(y0 + panel.heightMinusOne);
  // Fill and frame must come first: the path title is written over the top border, and everything
  // after it onto the cleared inside.
  fillRect(x0, y0, x1, y1, blank, panelColour);
  drawFrame(x0, y0, x1, y1, doubleFrame, panelColour);

  drawPathTitle(panel);
  writeText(static_cast<uint8_t>(x0 + 2), static_cast<uint8_t>(y0 + 22), dosLabel, panelTitleColour);

  writeText(static_cast<uint8_t>(x0 + 1), static_cast<uint8_t>(y0 + 1), columnTitles, columnTitleColour);
  // Row 1 holds the column titles and rows 2 to 17 the 16 file rows; row 18 is the closing line.
  for (int row = 1; row <= 17; ++row) {
    uint8_t y = static_cast<uint8_t>(y0 + row);
    fillRect(static_cast<uint8_t>(x0 + 13), y, static_cast<uint8_t>(x0 + 13), y, separator, panelColour);
    fillRect(static_cast<uint8_t>(x0 + 26), y, static_cast<uint8_t>(x0 + 26), y, separator, panelColour);
  }
  writeText(static_cast<uint8_t>(x0 + 1), static_cast<uint8_t>(y0 + 18), columnsClosingLine, panelColour);

  drawRows(panel);
  drawCursorInfo(panel);
  drawSelectionLine(panel, panel.dosSelectedCount, panel.dosSelectedBytes, selectionTextColour, selectionValueColour);
  drawFreeSpace(panel);
}
