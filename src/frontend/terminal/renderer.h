#pragma once
// Text mode to terminal bytes. A pure function of what the terminal shows now, what it
// should show, and how many colours it has, so that the bytes can be tested and
// measured without a terminal.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "frontend/shownscreen.h"
#include "platform/machine.h"

namespace frontend {

enum class ColourDepth : uint8_t { ansi16, palette256, trueColour };

// 24-bit when COLORTERM says truecolor or 24bit, the 256-colour palette when TERM
// names one, else the 16 ANSI colours. Either argument may be null.
ColourDepth colourDepthFor(const char* colorterm, const char* term);

// The bytes that turn the terminal's 80x25 top-left area from previous into next:
// only the cells that look different, cursor moves only where needed, colours only
// when they change. previous null means the area is unknown and is painted whole.
// The output assumes nothing about the cursor, the colours or the tab stops in effect
// before it; it may clear the tab stops and set its own.
std::string renderText(const TextFrame* previous, const TextFrame& next, ColourDepth depth);

// The bytes that give the terminal back its starting tab stops, every eighth column from
// the ninth, across up to 512 columns; they leave the cursor on its row. A constant, so
// that a signal handler may write it.
std::string_view defaultTabStops();

// The exit text as terminal lines: each character through the code page 437 table in
// its own colours, the colours reset at the end of every line, lines ended by CR LF.
std::string renderExitText(const std::vector<platform::Machine::ExitLine>& lines,
                           const std::array<platform::Rgb, 16>& colours, ColourDepth depth);

}  // namespace frontend
