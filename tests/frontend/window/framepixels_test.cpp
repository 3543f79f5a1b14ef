// The VGA screen in pixels: the font's glyphs in 9x16 cells, the ninth column of the
// line-drawing codes, the colours through the DAC as the fades set them, the display
// start, and where the picture goes in a window.
#include "frontend/window/framepixels.h"

#include <gtest/gtest.h>

#include <array>

#include "frontend/window/placement.h"
#include "frontend/window/vgafont.h"
#include "platform/machine.h"

namespace {

using frontend::cellHeight;
using frontend::cellWidth;
using frontend::textWidth;

uint32_t at(const frontend::FramePixels& f, int x, int y) { return f.pixels[static_cast<size_t>(y) * f.width + x]; }

TEST(VgaFont, HoldsTheCodePage437Shapes) {
  auto blank = [](uint8_t code) {
    for (uint8_t row : frontend::vgaFont[code])
      if (row != 0) return false;
    return true;
  };
  EXPECT_TRUE(blank(0x00));
  EXPECT_TRUE(blank(0x20));
  EXPECT_TRUE(blank(0xFF));
  for (int code : {0x01, 0x1B, 0x7F, 0x41, 0x82, 0xB0, 0xC4, 0xCD, 0xDB, 0xE1}) EXPECT_FALSE(blank(code)) << code;
  // Full block and the single and double horizontal lines reach both edges of the cell.
  for (uint8_t row : frontend::vgaFont[0xDB]) EXPECT_EQ(row, 0xFF);
  int singleRows = 0, doubleRows = 0;
  for (uint8_t row : frontend::vgaFont[0xC4]) singleRows += row == 0xFF;
  for (uint8_t row : frontend::vgaFont[0xCD]) doubleRows += row == 0xFF;
  EXPECT_EQ(singleRows, 1);
  EXPECT_EQ(doubleRows, 2);
}

TEST(FramePixels, TheNinthColumnRepeatsTheEighthOnlyForC0hToDFh) {
  struct Case {
    uint8_t code;
    bool ninthLit;
  } cases[] = {{0xC4, true}, {0xCD, true}, {0xDB, true}, {0xC0, true}, {0xDF, true},
               {0xB3, false}, {0xBF, false}, {0xE0, false}, {'_', false}};
  for (const Case& c : cases) {
    bool lit = false;
    for (int y = 0; y < cellHeight; ++y) {
      EXPECT_EQ(frontend::glyphPixel(c.code, 8, y), c.ninthLit && frontend::glyphPixel(c.code, 7, y))
          << std::hex << int(c.code) << " row " << y;
      lit |= frontend::glyphPixel(c.code, 8, y);
    }
    EXPECT_EQ(lit, c.ninthLit) << std::hex << int(c.code);
  }
}

TEST(FramePixels, TextCellsShowTheGlyphInTheColoursTheDacHolds) {
  platform::Machine machine;
  machine.setVideoMode(3);
  machine.video.text[0] = 0xDB;  // cell (0,0): full block, yellow on blue
  machine.video.text[1] = 0x1E;
  machine.video.text[2] = 'A';   // cell (1,0): bright white on red with the blink bit
  machine.video.text[3] = 0xCF;
  frontend::FramePixels f = frontend::framePixels(machine.video);
  ASSERT_EQ(f.width, 720);
  ASSERT_EQ(f.height, 400);
  EXPECT_EQ(at(f, 0, 0), 0xFFFF55u);
  EXPECT_EQ(at(f, 8, 0), 0xFFFF55u);  // DBh is in C0h..DFh: the ninth column is ink too
  EXPECT_EQ(at(f, cellWidth, 0), 0xAA0000u);
  int inked = 0;
  for (int y = 0; y < cellHeight; ++y)
    for (int x = 0; x < 8; ++x) {
      bool on = (frontend::vgaFont['A'][y] & (0x80 >> x)) != 0;
      EXPECT_EQ(at(f, cellWidth + x, y), on ? 0xFFFFFFu : 0xAA0000u) << x << "," << y;
      inked += on;
    }
  EXPECT_GT(inked, 10);

  // A fade writes the DAC entry of colour 14 (entry 62) at half: the yellow dims with it.
  machine.outPort(platform::dacWriteIndexPort, 62);
  for (uint8_t v : {32, 32, 10}) machine.outPort(platform::dacDataPort, v);
  EXPECT_EQ(at(frontend::framePixels(machine.video), 0, 0), 0x828228u);
}

TEST(FramePixels, TheScreenStartsAtTheDisplayStartAndShowsBlanksPastTheEnd) {
  platform::Machine machine;
  machine.setVideoMode(3);
  // The last cell of text memory, shown at the top-left corner when the display starts there.
  machine.video.text[platform::textMemorySize - 2] = 0xDB;
  machine.video.text[platform::textMemorySize - 1] = 0x4F;
  uint16_t start = platform::textMemorySize / 2 - 1;
  machine.outPort(platform::crtIndexPort, 0x0C);
  machine.outPort(platform::crtDataPort, start >> 8);
  machine.outPort(platform::crtIndexPort, 0x0D);
  machine.outPort(platform::crtDataPort, start & 0xFF);
  ASSERT_EQ(machine.video.displayStart(), start);
  frontend::FramePixels f = frontend::framePixels(machine.video);
  EXPECT_EQ(at(f, 0, 0), 0xFFFFFFu);
  EXPECT_EQ(at(f, cellWidth, 0), 0x000000u);  // past the end: a blank in 07h
  EXPECT_EQ(at(f, textWidth - 1, 399), 0x000000u);
}

TEST(FramePixels, Mode13hIsTheGraphicsMemoryThroughTheDac) {
  platform::Machine machine;
  machine.setVideoMode(0x13);
  machine.video.graphics[0] = 4;
  machine.video.graphics[320 * 200 - 1] = 200;
  machine.outPort(platform::dacWriteIndexPort, 200);
  for (uint8_t v : {63, 0, 21}) machine.outPort(platform::dacDataPort, v);
  frontend::FramePixels f = frontend::framePixels(machine.video);
  ASSERT_EQ(f.width, 320);
  ASSERT_EQ(f.height, 200);
  EXPECT_EQ(at(f, 0, 0), 0xAA0000u);
  EXPECT_EQ(at(f, 319, 199), 0xFF0055u);
}

TEST(PlacePicture, WholeFactorsWhereTheyFitA43PictureCentred) {
  struct Case {
    int windowWidth, windowHeight, sourceWidth;
    frontend::PictureRect expected;
  } cases[] = {
      {720, 540, 720, {0, 0, 720, 540}},     // the window as it opens
      {1920, 1080, 720, {240, 0, 1440, 1080}},
      {1920, 1080, 320, {320, 60, 1280, 960}},  // 4x; 4.5x would not be whole
      {720, 540, 320, {40, 30, 640, 480}},
      {800, 300, 720, {200, 0, 400, 300}},   // too small for 1x: the largest 4:3 that fits
      {1000, 2000, 320, {20, 640, 960, 720}},
      {0, 10, 720, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    frontend::PictureRect r = frontend::placePicture(c.windowWidth, c.windowHeight, c.sourceWidth);
    EXPECT_EQ((std::array{r.x, r.y, r.width, r.height}),
              (std::array{c.expected.x, c.expected.y, c.expected.width, c.expected.height}))
        << c.windowWidth << "x" << c.windowHeight << " from " << c.sourceWidth;
  }
}

}  // namespace
