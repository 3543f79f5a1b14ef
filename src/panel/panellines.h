#pragma once
// Pieces that both kinds of panel draw alike: the line that closes the three columns, the
// centring of the foot lines, and the selection line.
#include <cstdint>
#include <string_view>

class Panel;

// "─" under each column, "┴" under each separator; 38 cells.
constexpr std::string_view columnsClosingLine =
    "\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC1"
    "\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC1"
    "\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4";

// The screen column at which a text of this length starts, centred between the frame's sides.
uint8_t centredColumn(const Panel& panel, size_t length);

// Row y + 20: "No files selected", or the bytes and the count of the selected files with
// the two numbers in the value colour. The line stays inside the frame: a total with more
// digits than the rest of the line leaves room for is shown as the largest that fits.
void drawSelectionLine(const Panel& panel, uint16_t count, uint64_t bytes, uint8_t textColour, uint8_t valueColour);
