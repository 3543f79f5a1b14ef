#include "frontend/terminal/renderer.h"

#include <gtest/gtest.h>

#include <random>

#include "frontend/cp437.h"
#include "terminalmodel.h"

namespace {

using frontend::ColourDepth;
using frontend::renderText;
using frontend::TextFrame;
using frontend_test::TerminalModel;

TextFrame uniformFrame(uint8_t character, uint8_t attribute) {
  platform::Video video;
  for (int i = 0; i < frontend::shownCells; ++i) {
    video.text[i * 2] = character;
    video.text[i * 2 + 1] = attribute;
  }
  return frontend::captureTextFrame(video);
}

void expectGlyphs(const TerminalModel& model, const TextFrame& frame) {
  for (int i = 0; i < frontend::shownCells; ++i)
    ASSERT_EQ(static_cast<uint32_t>(model.cells[i].glyph),
              static_cast<uint32_t>(frontend::cp437ToUnicode(frame.characters[i])))
        << "cell " << i;
}

// bytes, sent to a terminal that shows before, make it show the glyphs of after.
void expectReplayedTo(const TextFrame& before, const std::string& bytes, const TextFrame& after, ColourDepth depth) {
  TerminalModel model;
  model.apply(renderText(nullptr, before, depth));
  model.apply(bytes);
  expectGlyphs(model, after);
}

TEST(Renderer, OneChangedCellSendsOnlyThatCell) {
  TextFrame before = uniformFrame(' ', 0x1F);
  TextFrame after = before;
  after.characters[5 * 80 + 10] = 'X';
  EXPECT_EQ(renderText(&before, after, ColourDepth::ansi16), "\x1b[6;11H\x1b[97;44mX");
  EXPECT_EQ(renderText(&before, before, ColourDepth::ansi16), "");
  std::string truecolour = renderText(&before, after, ColourDepth::trueColour);
  EXPECT_EQ(truecolour, "\x1b[6;11H\x1b[38;2;255;255;255;48;2;0;0;170mX");
  EXPECT_LE(truecolour.size(), 40u);
}

TEST(Renderer, NearbyChangesOnARowShareOneCursorMove) {
  TextFrame before = uniformFrame(' ', 0x1F);
  TextFrame after = before;
  after.characters[0] = 'A';
  after.characters[2] = 'B';   // one unchanged blank between: written again, cheaper than a move
  after.characters[40] = 'C';  // far: a cursor-forward
  after.characters[80] = 'D';  // next row, column 0: CR LF
  EXPECT_EQ(renderText(&before, after, ColourDepth::ansi16), "\x1b[H\x1b[97;44mA B\x1b[37CC\r\nD");
}

TEST(Renderer, ControlCodesInTextMemoryComeOutAsGlyphs) {
  platform::Video video;
  TextFrame before = frontend::captureTextFrame(video);
  for (int i = 0; i < 256; ++i) video.text[i * 2] = static_cast<uint8_t>(i);
  TextFrame after = frontend::captureTextFrame(video);
  for (const std::string& bytes :
       {renderText(&before, after, ColourDepth::ansi16), renderText(nullptr, after, ColourDepth::palette256)}) {
    EXPECT_NE(bytes.find("\xE2\x86\x90"), std::string::npos);  // 1Bh as U+2190
    for (size_t i = 0; i < bytes.size(); ++i) {
      if (bytes[i] == '\x1b') {
        EXPECT_EQ(bytes[i + 1], '[') << "a raw ESC at " << i;
      }
    }
    expectReplayedTo(before, bytes, after, ColourDepth::ansi16);
  }
}

TEST(Renderer, DacChangesRecolourTheCellsThatUseTheColour) {
  platform::Video video;
  for (int i = 0; i < frontend::shownCells; ++i) {
    video.text[i * 2] = 'x';
    video.text[i * 2 + 1] = i < 80 ? 0x1E : 0x07;  // row 0 yellow on blue, the rest grey on black
  }
  TextFrame before = frontend::captureTextFrame(video);
  // Dim colour 14 (yellow, DAC entry 62) as a fade does.
  video.outPort(platform::dacWriteIndexPort, 62);
  for (uint8_t v : {0x20, 0x20, 0x08}) video.outPort(platform::dacDataPort, v);
  TextFrame after = frontend::captureTextFrame(video);
  std::string bytes = renderText(&before, after, ColourDepth::trueColour);
  TerminalModel model;
  model.apply(renderText(nullptr, before, ColourDepth::trueColour));
  model.apply(bytes);
  EXPECT_EQ(model.cells[0].foreground, "38;2;130;130;32");
  EXPECT_EQ(model.cells[79].foreground, "38;2;130;130;32");
  EXPECT_EQ(model.cells[80].foreground, "38;2;170;170;170");
  EXPECT_EQ(bytes.find("170;170;170"), std::string::npos) << "only row 0 changed";
}

TEST(Renderer, BlanksDifferingOnlyInForegroundAreNotSent) {
  TextFrame before = uniformFrame(' ', 0x1F);
  TextFrame after = uniformFrame(' ', 0x1E);
  EXPECT_EQ(renderText(&before, after, ColourDepth::ansi16), "");
  TextFrame otherBackground = uniformFrame(' ', 0x2F);
  EXPECT_FALSE(renderText(&before, otherBackground, ColourDepth::ansi16).empty());
}

TEST(Renderer, ColourDepthFromEnvironment) {
  struct Case {
    const char* colorterm;
    const char* term;
    ColourDepth depth;
  } cases[] = {
      {"truecolor", "xterm-256color", ColourDepth::trueColour},
      {"24bit", "xterm", ColourDepth::trueColour},
      {nullptr, "xterm-256color", ColourDepth::palette256},
      {"", "tmux-256color", ColourDepth::palette256},
      {nullptr, "screen-256color", ColourDepth::palette256},
      {nullptr, "xterm", ColourDepth::ansi16},
      {nullptr, "linux", ColourDepth::ansi16},
      {"yes", "vt220", ColourDepth::ansi16},
      {nullptr, nullptr, ColourDepth::ansi16},
  };
  for (const Case& c : cases)
    EXPECT_EQ(frontend::colourDepthFor(c.colorterm, c.term), c.depth)
        << (c.colorterm ? c.colorterm : "null") << " / " << (c.term ? c.term : "null");
}

TEST(Renderer, SixteenColoursMapTheTextColoursOntoTheirAnsiColours) {
  // Text colour c in the standard palette: ANSI colour with red and blue bits swapped.
  for (int c = 0; c < 16; ++c) {
    TextFrame frame = uniformFrame('#', static_cast<uint8_t>(c));
    int ansi = (c & 8) | ((c & 1) << 2) | (c & 2) | ((c & 4) >> 2);
    std::string fg = std::to_string(ansi < 8 ? 30 + ansi : 90 + ansi - 8);
    EXPECT_EQ(renderText(nullptr, frame, ColourDepth::ansi16).substr(0, 9 + fg.size()),
              "\x1b[H\x1b[" + fg + ";40m")
        << "colour " << c;
  }
}

// Random screens changed at random: single cells, runs along a row and strips down a
// column (as a scrolled list changes), in a few colours or in any, replayed on a terminal
// whose tab stops start odd: each frame by itself, and frames carrying the terminal's state
// from one to the next.
TEST(Renderer, RandomChangesReplayToTheNewScreen) {
  constexpr uint8_t fewColours[] = {0x1F, 0x30, 0x4E};
  for (unsigned seed : {7u, 1234u, 99999u}) {
    std::mt19937 random(seed);
    platform::Video video;
    for (ColourDepth depth : {ColourDepth::ansi16, ColourDepth::palette256, ColourDepth::trueColour}) {
      for (int i = 0; i < platform::textMemorySize; ++i) video.text[i] = static_cast<uint8_t>(random());
      TextFrame shown = frontend::captureTextFrame(video);
      TerminalModel model, carried;
      for (int x = 0; x < TerminalModel::columns; ++x) model.tabStops[x] = carried.tabStops[x] = random() % 5 == 0;
      frontend::TerminalState state;
      model.apply(renderText(nullptr, shown, depth));
      carried.apply(renderText(nullptr, shown, depth, state));
      for (int round = 0; round < 20; ++round) {
        int changes = static_cast<int>(random() % 40);
        for (int k = 0; k < changes; ++k) {
          int cell = static_cast<int>(random() % 2000), length = 1 + static_cast<int>(random() % 12);
          int step = random() % 2 ? 1 : 80;  // along the row or down the column
          uint8_t attribute = round % 2 ? fewColours[random() % 3] : static_cast<uint8_t>(random() % 3 ? 0x1F : random());
          for (int n = 0; n < length && cell < 2000; ++n, cell += step) {
            video.text[cell * 2] = static_cast<uint8_t>(random());
            video.text[cell * 2 + 1] = attribute;
          }
        }
        TextFrame next = frontend::captureTextFrame(video);
        model.apply(renderText(&shown, next, depth));
        carried.apply(renderText(&shown, next, depth, state));
        TerminalModel fresh;
        fresh.apply(renderText(nullptr, next, depth));
        for (const TerminalModel* replayed : {&model, &carried})
          for (int i = 0; i < frontend::shownCells; ++i) {
            const auto& cell = replayed->cells[i];
            std::string where = "seed " + std::to_string(seed) + " round " + std::to_string(round) + " cell " +
                                std::to_string(i) + (replayed == &carried ? " (state carried)" : "");
            ASSERT_EQ(static_cast<uint32_t>(cell.glyph), static_cast<uint32_t>(fresh.cells[i].glyph)) << where;
            ASSERT_EQ(cell.background, fresh.cells[i].background) << where;
            bool blank = cell.glyph == U' ' || cell.glyph == U'\u2007' || cell.glyph == U'\u00A0';
            if (!blank) {
              ASSERT_EQ(cell.foreground, fresh.cells[i].foreground) << where;
            }
          }
        shown = next;
      }
    }
  }
}

TEST(Renderer, CursorMovesTakeTheShortestForm) {
  struct Case {
    std::vector<std::pair<int, int>> changed;  // row, column
    const char* bytes;
  } cases[] = {
      {{{3, 41}, {3, 42}, {4, 41}}, "\x1b[4;42H\x1b[97;44mXX\n\b\bX"},        // a line feed keeps the column
      {{{3, 10}, {5, 0}}, "\x1b[4;11H\x1b[97;44mX\r\n\nX"},                   // two rows down to the left edge
      {{{3, 10}, {12, 10}}, "\x1b[4;11H\x1b[97;44mX\x1b[9B\bX"},               // far down, one back
      {{{3, 70}, {4, 20}}, "\x1b[4;71H\x1b[97;44mX\n\x1b[51DX"},               // down and far back
  };
  for (const Case& c : cases) {
    TextFrame before = uniformFrame(' ', 0x1F);
    TextFrame after = before;
    for (auto [row, column] : c.changed) after.characters[row * 80 + column] = 'X';
    std::string bytes = renderText(&before, after, ColourDepth::ansi16);
    EXPECT_EQ(bytes, c.bytes);
    expectReplayedTo(before, bytes, after, ColourDepth::ansi16);
  }
}

TEST(Renderer, ChangesInColumnsAreReachedByTabStops) {
  // Two columns of six rows, as a list scrolled under the cursor changes them.
  TextFrame before = uniformFrame(' ', 0x1F);
  TextFrame after = before;
  for (int row = 2; row < 8; ++row)
    for (int column : {20, 21, 22, 23, 50, 51, 52, 53}) after.characters[row * 80 + column] = 'X';
  std::string bytes = renderText(&before, after, ColourDepth::ansi16);
  std::string rows;
  for (int row = 3; row < 8; ++row) rows += "\r\n\tXXXX\tXXXX";
  EXPECT_EQ(bytes, "\x1b[3g\x1b[3;21H\x1bH\x1b[97;44mXXXX\x1b[26C\x1bHXXXX" + rows);
  expectReplayedTo(before, bytes, after, ColourDepth::ansi16);
}

int colourSequences(const std::string& bytes) {
  int count = 0;
  for (size_t at = bytes.find("\x1b["); at != std::string::npos; at = bytes.find("\x1b[", at + 1)) {
    size_t end = bytes.find_first_of("ABCDHgm", at + 2);
    count += end != std::string::npos && bytes[end] == 'm';
  }
  return count;
}

TEST(Renderer, ChangesInTwoColoursArePaintedColourByColour) {
  // A cursor bar and the names beside it, alternating down the screen: in screen order the
  // colours would change at every cell.
  TextFrame before = uniformFrame(' ', 0x1F);
  TextFrame after = before;
  for (int row = 2; row < 12; ++row) {
    after.characters[row * 80 + 10] = 'A';
    after.characters[row * 80 + 30] = 'B';
    after.attributes[row * 80 + 30] = 0x30;
  }
  std::string bytes = renderText(&before, after, ColourDepth::trueColour);
  EXPECT_EQ(colourSequences(bytes), 2) << bytes;
  expectReplayedTo(before, bytes, after, ColourDepth::trueColour);
}

TEST(Renderer, AFrameStartsFromTheTerminalTheFrameBeforeLeft) {
  // Two keys that each change a name in the same column and colours: the second sends
  // no colours and sets no tab stops again, and moves from where the first ended.
  TextFrame first = uniformFrame(' ', 0x1F);
  TextFrame second = first, third = first;
  for (int row = 3; row < 9; ++row)
    for (int column : {20, 21, 50, 51}) second.characters[row * 80 + column] = 'X';
  third = second;
  for (int row = 3; row < 9; ++row)
    for (int column : {20, 21, 50, 51}) third.characters[row * 80 + column] = 'Y';
  frontend::TerminalState state;
  TerminalModel model;
  model.apply(renderText(nullptr, first, ColourDepth::palette256, state));
  model.apply(renderText(&first, second, ColourDepth::palette256, state));
  std::string bytes = renderText(&second, third, ColourDepth::palette256, state);
  EXPECT_EQ(colourSequences(bytes), 0) << bytes;
  EXPECT_EQ(bytes.find("\x1b[3g"), std::string::npos) << bytes;
  EXPECT_EQ(bytes.find("\x1bH"), std::string::npos) << bytes;
  EXPECT_LT(bytes.size(), renderText(&second, third, ColourDepth::palette256).size());
  model.apply(bytes);
  expectGlyphs(model, third);
}

TEST(Renderer, DefaultTabStopsAreEveryEighthColumn) {
  TerminalModel model;
  model.tabStops.assign(TerminalModel::columns, false);
  model.row = 4;
  model.column = 33;
  model.apply(frontend::defaultTabStops());
  EXPECT_EQ(model.row, 4);
  // The sequence runs on to wider terminals and so sets a stop at the last column too,
  // where a tab stops anyway.
  std::vector<bool> expected = TerminalModel::defaultTabStops();
  expected.back() = true;
  EXPECT_EQ(model.tabStops, expected);
}

TEST(Renderer, FullRepaintPaintsEveryCellOnce) {
  platform::Video video;
  const char* line = "\xC9\xCD\xCD Names \xCD\xCD\xBB";
  for (int row = 0; row < 25; ++row)
    for (int x = 0; x < 80; ++x) {
      video.text[(row * 80 + x) * 2] = static_cast<uint8_t>(line[x % 14]);
      video.text[(row * 80 + x) * 2 + 1] = row == 0 ? 0x7F : 0x1F;
    }
  TextFrame frame = frontend::captureTextFrame(video);
  std::string bytes = renderText(nullptr, frame, ColourDepth::ansi16);
  TerminalModel model;
  model.apply(bytes);
  expectGlyphs(model, frame);
  // 2000 glyphs of one to three bytes, a colour change per row at most, a CR LF per row.
  EXPECT_LT(bytes.size(), 6000u);
  EXPECT_EQ(bytes.substr(0, 3), "\x1b[H");
}

TEST(Renderer, ExitTextKeepsItsColoursAndEndsEachLine) {
  std::vector<platform::Machine::ExitLine> lines = {
      {"", ""},
      {"  Hi\x1b", std::string("\x07\x07\x0C\x0C\x0C", 5)},
  };
  platform::Video video;
  auto colours = frontend::captureTextFrame(video).colours;
  EXPECT_EQ(frontend::renderExitText(lines, colours, ColourDepth::ansi16),
            "\x1b[0m\r\n\x1b[37;40m  \x1b[91;40mHi\xE2\x86\x90\x1b[0m\r\n");
}

}  // namespace
