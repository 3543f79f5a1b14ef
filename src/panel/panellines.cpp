#include "panel/panellines.h"

#include <algorithm>
#include <string>

#include "screen/numbers.h"
#include "screen/textscreen.h"
#include "panel/panel.h"
#include "panel/selection.h"

uint8_t centredColumn(const Panel& panel, size_t length) {
  return static_cast<uint8_t>(panel.x + 1 + (panel.widthMinusOne - static_cast<int>(length)) / 2);
}

void drawSelectionLine(const Panel& panel, uint16_t count, uint64_t bytes, uint8_t textColour, uint8_t valueColour) {
  constexpr std::string_view noSelection = "No files selected";
  constexpr std::string_view bytesIn = " bytes in ";
  constexpr std::string_view selectedFiles = " selected files";
  uint8_t y = static_cast<uint8_t>(panel.y + 20);
  if (count == 0) {
    writeText(centredColumn(panel, noSelection.size()), y, noSelection, textColour);
    return;
  }
  std::string files = decimalText(count);
  // The total takes the room the rest of the line leaves between the frame's sides, but
  // never fewer than the ten digits a 32-bit total could have: with a four-digit count such
  // a line has always reached the right side of the frame.
  int inside = panel.widthMinusOne - 1;
  int room = std::max(10, inside - static_cast<int>(bytesIn.size() + files.size() + selectedFiles.size()));
  std::string amount = decimalText(shownSelectionBytes(bytes, room));
  std::string line = amount + std::string(bytesIn) + files + std::string(selectedFiles);
  uint8_t start = centredColumn(panel, line.size());
  writeText(start, y, line, textColour);
  writeText(start, y, amount, valueColour);
  writeText(static_cast<uint8_t>(start + amount.size() + bytesIn.size()), y, files, valueColour);
}
