/*
 * Shows a loaded file as hex and characters in a window the user moves through, and writes the
 * file as a framed text dump. viewHexDump draws the fixed head once, then loops: drawPass paints
 * the data from a HexView, a key is read, and moveView changes the HexView or F2 writes the dump.
 * moveView does no drawing; it only tells the loop whether old bytes must be blanked before the
 * next pass. The dump is built from the file alone, so the cursor position does not affect it.
 */
#include "viewers/hexviewer.h"

#include <string>
#include <vector>

#include "screen/colours.h"
#include "screen/dialogs.h"
#include "screen/keys.h"
#include "screen/numbers.h"
#include "screen/textscreen.h"
#include "panel/flags.h"
#include "panel/panel.h"
#include "panel/replacing.h"
#include "viewers/filebytes.h"
#include "viewers/textfile.h"
#include "viewers/viewerwindow.h"

namespace {

constexpr int bytesPerRow = 16;
constexpr int dataRows = 17;
constexpr int lastScreenRow = dataRows - 1;
constexpr uint8_t firstDataRow = 6;
constexpr uint8_t hexColumn = 12;
constexpr uint8_t charColumn = 62;

// Code page 437 frame pieces.
constexpr char vertical = '\xB3';
constexpr char horizontal = '\xC4';
constexpr char downTee = '\xC2';
constexpr char cross = '\xC5';

const std::string keyBar =
    "ESC - Exit\xB3 "
    "\x19,\x18,\x1B,\x1A,"
    "PgUp,PgDn,Home,End - Move keys";

std::string nameText(const FileHeader& header) { return std::string(reinterpret_cast<const char*>(header.name), 8); }

// Offsets are counted in 32 bits: a length of 65,535 shows 65,536 bytes (a 16-bit count
// would wrap to nothing), and the offsets past the buffer show as zeros.
struct HexView {
  // One more than the header's length, so that even an empty file has a byte for the cursor to
  // stand on.
  int shownCount = 1;
  // The file row at the top of the data area; cursorRow counts from it. With top 2, cursorRow 3
  // and cursorColumn 4 the cursor is at offset (2 + 3) * 16 + 4 = 84.
  int top = 0;
  int cursorRow = 0;
  int cursorColumn = 0;
  int cursor() const { return (top + cursorRow) * bytesPerRow + cursorColumn; }
};

void drawHexHead(const FileHeader& row) {
  writeText(17, 2,
            "Name: " + nameText(row) + " Type: " + static_cast<char>(row.type) + " Start: " + decimalText(row.start) +
                " Length: " + decimalText(row.length),
            hexInfoColour);

  fillRect(1, 3, 78, 3, horizontal, hexWindowColour);
  writeText(10, 3, std::string(1, downTee), hexWindowColour);
  writeText(60, 3, std::string(1, downTee), hexWindowColour);
  // The header is read as raw bytes, so what is shown here depends on the order and packing of its
  // first 13 bytes.
  const auto* bytes = reinterpret_cast<const uint8_t*>(&row);
  for (int i = 0; i < 8; ++i) writeText(static_cast<uint8_t>(12 + 3 * i), 3, hexByte(bytes[i]), hexInfoColour);
  constexpr struct {
    uint8_t column;
    uint8_t byte;  // index in the 13 header bytes
  } fields[] = {{39, 8}, {45, 9}, {48, 10}, {54, 11}, {57, 12}};
  for (auto field : fields) writeText(field.column, 3, hexByte(bytes[field.byte]), hexInfoColour);

  std::string heading = "Address \xB3";
  for (int k = 0; k < bytesPerRow; ++k) heading += " " + hexByte(static_cast<uint8_t>(k));
  heading += " \xB3 0123456789ABCDEF";
  writeText(2, 4, heading, hexHeadingColour);

  // The heading has just drawn its own bars at columns 10 and 60 in the heading colour; these go
  // over them in the frame's colour.
  writeText(10, 4, std::string(1, vertical), hexWindowColour);
  writeText(60, 4, std::string(1, vertical), hexWindowColour);

  fillRect(1, 5, 78, 5, horizontal, hexWindowColour);
  writeText(10, 5, std::string(1, cross), hexWindowColour);
  writeText(60, 5, std::string(1, cross), hexWindowColour);
  fillRect(10, firstDataRow, 10, firstDataRow + lastScreenRow, vertical, hexWindowColour);
  fillRect(60, firstDataRow, 60, firstDataRow + lastScreenRow, vertical, hexWindowColour);
}

// Leaves columns 10 and 60 alone, because the frame lines there are drawn only once, by
// drawHexHead.
void clearData() {
  fillRect(11, firstDataRow, 59, firstDataRow + lastScreenRow, ' ', hexWindowColour);
  fillRect(61, firstDataRow, 78, firstDataRow + lastScreenRow, ' ', hexWindowColour);
}

// A byte appears twice on its row: column 15 has its two digits at 12 + 3 * 15 = 57 and its
// character at 62 + 15 = 77.
void drawByte(const LoadedFile& file, int offset, int screenRow, int column, uint8_t attr) {
  uint8_t value = fileByte(file, static_cast<uint32_t>(offset));
  auto y = static_cast<uint8_t>(firstDataRow + screenRow);
  writeText(static_cast<uint8_t>(hexColumn + 3 * column), y, hexByte(value), attr);
  writeText(static_cast<uint8_t>(charColumn + column), y, std::string(1, static_cast<char>(value)), attr);
}

// Repaints the visible bytes in the plain colour, which also wipes the old cursor, so the cursor
// byte has to be drawn last.
void drawPass(const LoadedFile& file, const HexView& view) {
  writeText(50, 23, " 000" + hexWord(static_cast<uint16_t>(view.cursor())) + " ", hexHeadingColour);
  for (int r = 0; r < dataRows; ++r) {
    int rowStart = (view.top + r) * bytesPerRow;
    writeText(2, static_cast<uint8_t>(firstDataRow + r), "000" + hexWord(static_cast<uint16_t>(rowStart)),
              hexHeadingColour);
    // The last row can be short. The loop stops at shownCount and leaves the rest of the screen
    // row as it was, which is why scrolling needs clearData first.
    for (int k = 0; k < bytesPerRow && rowStart + k < view.shownCount; ++k)
      drawByte(file, rowStart + k, r, k, hexByteColour);
  }
  drawByte(file, view.cursor(), view.cursorRow, view.cursorColumn, hexCursorColour);
}

// Moves the view for one key; true when the data area must be cleared first.
bool moveView(HexView& view) {
  int last = view.shownCount - 1;
  int lastRow = last / bytesPerRow;
  switch (lastKeyCode) {
    case scanUp:
      if (view.cursorRow > 0) {
        --view.cursorRow;
      } else if (view.top > 0) {
        --view.top;
        return true;
      }
      return false;
    case scanDown:
      // Refuses a step to a byte that a short last row does not have: with 21 bytes shown, offset
      // 4 moves to 20, but offset 5 would reach 21 and stays.
      if (view.cursor() + bytesPerRow >= view.shownCount) return false;
      if (view.cursorRow < lastScreenRow) {
        ++view.cursorRow;
        return false;
      }
      ++view.top;
      return true;
    case scanLeft:
      if (view.cursorColumn > 0) --view.cursorColumn;
      return false;
    case scanRight:
      // The cursor does not run on into the next row, and in the last row it stops at the last
      // byte shown.
      if (view.cursorColumn < bytesPerRow - 1 && view.cursor() + 1 < view.shownCount) ++view.cursorColumn;
      return false;
    case scanPgUp:
      view.cursorRow = 0;
      view.cursorColumn = 0;
      return true;
    case scanPgDn:
      if (lastRow < lastScreenRow) {
        view.cursorRow = lastRow;
        view.cursorColumn = last % bytesPerRow;
      } else if (lastRow - view.top <= lastScreenRow) {
        view.cursorRow = lastRow - view.top;
        view.cursorColumn = last % bytesPerRow;
      } else {
        view.cursorRow = lastScreenRow;
        view.cursorColumn = bytesPerRow - 1;
      }
      return true;
    case scanHome:
      view.top = 0;
      view.cursorRow = 0;
      view.cursorColumn = 0;
      return true;
    case scanEnd:
      // Puts the last row at the bottom of the screen: with 1,000 bytes shown, the last offset 999
      // is row 62, column 7, so top becomes 62 - 16 = 46.
      if (lastRow > lastScreenRow) {
        view.top = lastRow - lastScreenRow;
        view.cursorRow = lastScreenRow;
      } else {
        view.top = 0;
        view.cursorRow = lastRow;
      }
      view.cursorColumn = last % bytesPerRow;
      return true;
    default:
      return false;
  }
}

// A 16-bit value has at most five digits, so the number of spaces cannot drop below zero.
std::string padded5(uint16_t value) {
  std::string text = decimalText(value);
  return std::string(5 - text.size(), ' ') + text;
}

std::string repeated(char c, size_t count) { return std::string(count, c); }

}  // namespace

std::vector<std::string> hexDumpLines(const LoadedFile& file) {
  const FileHeader& header = file.header;
  std::vector<std::string> lines;
  lines.push_back("\xDA" + repeated(horizontal, 78) + "\xBF");
  lines.push_back(std::string(1, vertical) + " Name: " + nameText(header) + "   Type: " +
                  static_cast<char>(header.type) + "   Start: " + padded5(header.start) + "   Length: " +
                  padded5(header.length) + repeated(' ', 22) + vertical);
  // The literal is split because a hex escape takes in all the hex digits that follow it, and the
  // A of Address is one.
  std::string columns = "\xC3\xC4" "Address\xC4\xC2";
  for (int k = 0; k < bytesPerRow; ++k) columns += horizontal + hexByte(static_cast<uint8_t>(k));
  columns += "\xC4\xC2\xC4" "0123456789ABCDEF\xC4\xB4";
  lines.push_back(columns);

  // The bound includes the length itself, to match the viewer's extra byte: length 16 gives rows 0
  // and 1, and length 0 still gives one row.
  for (int r = 0; r * bytesPerRow <= header.length; ++r) {
    int rowStart = r * bytesPerRow;
    // The viewer counts its addresses from 0, the dump from the header's start. The sum wraps at
    // 16 bits: with start 65,520 the second row is at 0000.
    std::string line = std::string(1, vertical) + " 000" + hexWord(static_cast<uint16_t>(header.start + rowStart)) +
                       " " + vertical + " ";
    std::string characters;
    for (int k = 0; k < bytesPerRow; ++k) {
      uint8_t value = fileByte(file, static_cast<uint32_t>(rowStart + k));
      line += hexByte(value) + " ";
      // Codes below 32 become dots, so that none of them acts as a line end or another control
      // code in the text file.
      characters.push_back(value < 32 ? '.' : static_cast<char>(value));
    }
    lines.push_back(line + vertical + " " + characters + " " + vertical);
  }

  std::string last = "\xC0\xC4 Velmora hex dump ";
  lines.push_back(last + repeated(horizontal, 79 - last.size()) + "\xD9");
  return lines;
}

void writeHexDumpFile(Panel& panel) {
  std::string name = askDumpFileName(panel, "txt");
  std::string path = panel.path + name;
  if (!mayWriteHostFile(path, name)) return;
  if (!writeTextFile(path, hexDumpLines(panel.loadedFile))) showMessage(writeFailedMessage);
}

void viewHexDump(Panel& panel) {
  drawViewerWindow(panel);
  drawHexHead(panel.imageRow(panel.imageCursor).header);
  HexView view;
  view.shownCount = panel.loadedFile.header.length + 1;
  drawKeyBar(keyBar);
  for (;;) {
    drawPass(panel.loadedFile, view);
    readKey();
    if (lastKeyCode == keyEsc) break;
    // The codes compared below are scan codes, so a key that is not extended must not get that
    // far. Esc has to be tested before this.
    if (lastKeyExtended == 0) continue;
    if (lastKeyCode == scanF2) {
      writeHexDumpFile(panel);
    } else if (moveView(view)) {
      clearData();
    }
  }
  redrawPending = 1;
}
