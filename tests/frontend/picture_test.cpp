/*
 * Checks how a picture reaches a terminal, with no real terminal involved. One test feeds
 * pictureModeFor a table of strings or nulls and compares the mode it picks; the other fills a
 * mode 13h screen, renders it in symbols mode and searches the returned bytes.
 */
#include "frontend/terminal/picture.h"

#include <gtest/gtest.h>

namespace {

using frontend::PictureMode;

// A multiplexer outranks the other hints: the tmux row also has a kitty value and the screen row
// has iTerm.app, yet both expect symbols.
TEST(Picture, ImagesOnlyWhereTheTerminalIsKnownToShowThem) {
  struct Case {
    const char* term;
    const char* program;
    const char* kitty;
    const char* tmux;
    PictureMode mode;
  } cases[] = {
      {"xterm-256color", nullptr, nullptr, nullptr, PictureMode::symbols},
      {"xterm-kitty", nullptr, nullptr, nullptr, PictureMode::kitty},
      {"xterm-256color", nullptr, "1", nullptr, PictureMode::kitty},
      {"xterm-256color", "iTerm.app", nullptr, nullptr, PictureMode::iterm2},
      {"mlterm", nullptr, nullptr, nullptr, PictureMode::sixel},
      {"foot", nullptr, nullptr, nullptr, PictureMode::sixel},
      {"tmux-256color", nullptr, "1", "/tmp/tmux-0/default,1,0", PictureMode::symbols},
      {"screen", "iTerm.app", nullptr, nullptr, PictureMode::symbols},
      {"linux", nullptr, nullptr, nullptr, PictureMode::symbols},
      {nullptr, nullptr, nullptr, nullptr, PictureMode::symbols},
  };
  for (const auto& c : cases)
    EXPECT_EQ(frontend::pictureModeFor(c.term, c.program, c.kitty, c.tmux), c.mode) << (c.term ? c.term : "null");
}

TEST(Picture, MosaicFillsTheTerminalKeepingTheScreenShape) {
  platform::Video video;
  video.setMode(0x13);
  // Each pixel holds its row number as colour: pixel 640 is the first of row 2.
  for (int i = 0; i < platform::graphicsMemorySize; ++i) video.graphics[i] = static_cast<uint8_t>(i / 320);
  // 30 rows are as high as 60 columns are wide; 60 * 4 / 3 = 80, and (120 - 80) / 2 leaves 20
  // columns on the left.
  frontend::TerminalGeometry geometry{120, 30, 0, 0};
  std::string bytes = frontend::renderPicture(video, geometry, PictureMode::symbols, frontend::ColourDepth::trueColour);
  int rows = 0;
  // Each row is placed by a cursor position "ESC [ row ; column H"; a 4:3 picture in
  // 30 rows of cells twice as high as wide is 80 columns wide, centred at column 21.
  for (int row = 1; row <= 30; ++row)
    if (bytes.find("\x1b[" + std::to_string(row) + ";21H") != std::string::npos) ++rows;
  EXPECT_EQ(rows, 30);
  EXPECT_EQ(bytes.find('\n'), std::string::npos) << "rows are placed, not ended by newlines";
}

}  // namespace
