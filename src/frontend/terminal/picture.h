#pragma once
// Mode 13h on a terminal: the 320x200 picture through the DAC, drawn by libchafa as a
// sixel, kitty or iTerm2 image where the terminal says (or is known) to show one, else
// as a mosaic of symbols, as large as fits with the 4:3 shape of the VGA screen kept.
#include <string>

#include "frontend/terminal/renderer.h"
#include "platform/video.h"

namespace frontend {

enum class PictureMode : uint8_t { symbols, sixel, kitty, iterm2 };

// Inside tmux or screen, which stand between us and the terminal: no images, no questions.
bool insideMultiplexer(const char* term, const char* tmux);

// Decided from the environment only, conservatively: terminals inside a multiplexer
// and terminals not known to show images get symbols. Arguments may be null.
PictureMode pictureModeFor(const char* term, const char* termProgram, const char* kittyWindowId,
                           const char* tmux);

struct TerminalGeometry {
  int columns = 80;
  int rows = 25;
  int cellWidth = 0;   // pixels, 0 when the terminal does not say
  int cellHeight = 0;
};

// The bytes that clear the terminal and show the picture centred on it.
std::string renderPicture(const platform::Video& video, const TerminalGeometry& geometry, PictureMode mode,
                          ColourDepth depth);

}  // namespace frontend
