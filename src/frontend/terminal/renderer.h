#pragma once
// Text mode to terminal bytes. A pure function of what the terminal shows now, what it
// should show, how many colours it has and what the last bytes left of its cursor, colours
// and tab stops, so that the bytes can be tested and measured without a terminal.
#include <array>
#include <bitset>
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

// What the terminal is in after the renderer's bytes, as far as they decide it: where the
// cursor is, the colours in effect and, once the renderer has cleared them, its tab stops.
// Kept from one frame to the next it lets a frame start from there; a default one knows
// nothing, and so must be anything else that writes to the terminal in between.
struct TerminalState {
  int row = -1;     // -1: unknown
  int column = -1;  // -1: unknown
  uint32_t foreground = 0xFFFFFFFF;  // a colour as the depth tells it; all ones: unknown
  uint32_t background = 0xFFFFFFFF;
  bool ownTabStops = false;  // the terminal has no tab stops but those in tabStops
  std::bitset<platform::screenColumns> tabStops;
};

// The bytes that turn the terminal's 80x25 top-left area from previous into next:
// only the cells that look different, cursor moves only where needed, colours only
// when they change. previous null means the area is unknown and is painted whole.
// The output starts from state and leaves it as the terminal is after the bytes; it may
// clear the tab stops and set its own.
std::string renderText(const TextFrame* previous, const TextFrame& next, ColourDepth depth, TerminalState& state);
// The same from a terminal of which nothing is known.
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
