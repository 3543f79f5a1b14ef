/*
 * Checks the drawing calls, palette fades and display-start rolls by reading the test machine's
 * text memory and DAC back after each call. The fixture counts changed cells over the whole of
 * text memory, so a stray write off the visible page also fails a test. The host's pause counters
 * are not reset within a test, so later expectations include the pauses of earlier calls.
 */
#include "screen/textscreen.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/testmachine.h"

namespace {

using testing_support::MachineTest;

class TextScreenTest : public MachineTest {
 protected:
  // A cell is two bytes, character then attribute: cell 81 sits at bytes 162 and 163.
  uint8_t charAt(int cell) const { return machine.video.text[cell * 2]; }
  uint8_t attrAt(int cell) const { return machine.video.text[cell * 2 + 1]; }
  // Cells that differ from the blank 07h screen a mode set leaves.
  int touchedCells() const {
    int n = 0;
    for (int cell = 0; cell < platform::textMemorySize / 2; ++cell) n += charAt(cell) != ' ' || attrAt(cell) != 0x07;
    return n;
  }
};

TEST_F(TextScreenTest, FillRectCoversItsCellsAndNothingWhenReversed) {
  fillRect(2, 3, 4, 5, '#', 0x1F);
  EXPECT_EQ(touchedCells(), 9);
  for (int y = 3; y <= 5; ++y)
    for (int x = 2; x <= 4; ++x) {
      EXPECT_EQ(charAt(y * 80 + x), '#');
      EXPECT_EQ(attrAt(y * 80 + x), 0x1F);
    }

  // The mode set clears the nine cells above, so the count of 0 speaks for the reversed rectangles
  // alone: left 5 past right 4, then top 6 below bottom 5.
  machine.setVideoMode(3);
  fillRect(5, 1, 4, 1, '#', 0x1F);
  fillRect(0, 6, 79, 5, '#', 0x1F);
  EXPECT_EQ(touchedCells(), 0);
}

TEST_F(TextScreenTest, WriteTextRunsOnIntoTheNextRow) {
  writeText(78, 3, "ABCDE", 0x4F);
  EXPECT_EQ(screenRow(3).substr(78), "AB");
  EXPECT_EQ(screenRow(4).substr(0, 4), "CDE ");
  EXPECT_EQ(attributeAt(2, 4), 0x4F);
  writeText(10, 10, "", 0x4F);
  EXPECT_EQ(touchedCells(), 5);
}

TEST_F(TextScreenTest, WritingStopsAtTheEndOfTextMemory) {
  constexpr int lastCell = platform::textMemorySize / 2 - 1;
  // Row 204, column 63 is the last cell of the eight pages.
  writeText(63, 204, "XYZ", 0x1E);
  // These begin at cells 250 * 80 + 250 = 20250 and 250 * 80 + 200 = 20200, past the last cell
  // 16383, so only the X above may count.
  fillRect(250, 250, 255, 255, '#', 0x1E);
  drawFrame(200, 250, 255, 255, 2, 0x1E);
  EXPECT_EQ(charAt(lastCell), 'X');
  EXPECT_EQ(touchedCells(), 1);
}

TEST_F(TextScreenTest, FramesInEachStyle) {
  struct Case {
    uint8_t style;
    std::string top, middle, bottom;
  };
  const Case cases[] = {
      {0, "    ", " .. ", "    "},
      {1, "\xDA\xC4\xC4\xBF", "\xB3..\xB3", "\xC0\xC4\xC4\xD9"},
      {2, "\xC9\xCD\xCD\xBB", "\xBA..\xBA", "\xC8\xCD\xCD\xBC"},
      {3, "\xD5\xCD\xCD\xB8", "\xB3..\xB3", "\xD4\xCD\xCD\xBE"},
      {4, "\xD6\xC4\xC4\xB7", "\xBA..\xBA", "\xD3\xC4\xC4\xBD"},
      {5, "/==\\", "I..I", "\\==/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int{c.style});
    machine.setVideoMode(3);
    // The dots show whether a frame writes inside its border; style 0 must still blank the border
    // cells to spaces.
    fillRect(10, 2, 13, 4, '.', 0x07);
    drawFrame(10, 2, 13, 4, c.style, 0x4E);
    EXPECT_EQ(screenRow(2).substr(10, 4), c.top);
    EXPECT_EQ(screenRow(3).substr(10, 4), c.middle);
    EXPECT_EQ(screenRow(4).substr(10, 4), c.bottom);
    EXPECT_EQ(attributeAt(10, 3), 0x4E);
    EXPECT_EQ(attributeAt(11, 3), 0x07);  // the inside is left alone
  }
}

TEST_F(TextScreenTest, FadeOutDimsAndFadeInRestoresEveryComponent) {
  // Every value a component can hold, spread over the 768 components.
  machine.outPort(platform::dacWriteIndexPort, 0);
  for (int i = 0; i < 768; ++i) machine.outPort(platform::dacDataPort, static_cast<uint8_t>((i * 7) % 64));
  auto component = [this](int i) {
    platform::Rgb c = machine.video.dacEntry(i / 3);
    return i % 3 == 0 ? c.r : i % 3 == 1 ? c.g : c.b;
  };

  fadeOut();
  // Ten steps each take off a tenth of the value, rounded down, which leaves the remainder: 63
  // loses 6 ten times and ends at 3, while 9 stays 9.
  for (int i = 0; i < 768; ++i) ASSERT_EQ(component(i), (i * 7) % 64 % 10) << i;
  EXPECT_EQ(host.sleeps, 10u);
  EXPECT_EQ(host.elapsedMs, 500u);

  fadeIn();
  for (int i = 0; i < 768; ++i) ASSERT_EQ(component(i), (i * 7) % 64) << i;
  EXPECT_EQ(host.sleeps, 20u);
}

TEST_F(TextScreenTest, FadesPassThroughTenLevels) {
  machine.outPort(platform::dacWriteIndexPort, 0);
  machine.outPort(platform::dacDataPort, 63);
  std::vector<int> levels;
  // The level is read at the pause that follows each step's write, so the list starts at 57 and
  // not at 63.
  host.onSleep = [&] { levels.push_back(machine.video.dacEntry(0).r); };
  fadeOut();
  fadeIn();
  EXPECT_EQ(levels, (std::vector<int>{57, 51, 45, 39, 33, 27, 21, 15, 9, 3, 9, 15, 21, 27, 33, 39, 45, 51, 57, 63}));
}

TEST_F(TextScreenTest, DisplayStartAndRolls) {
  setDisplayStart(0x1234);
  EXPECT_EQ(machine.video.displayStart(), 0x1234);

  rollUp();
  // The roll ends at cell 2000, one screen down from 0, whatever start was set before it.
  EXPECT_EQ(machine.video.displayStart(), 25 * 80);
  EXPECT_EQ(host.sleeps, 26u);
  EXPECT_EQ(host.elapsedMs, 26u * 25);
  rollDown();
  EXPECT_EQ(machine.video.displayStart(), 0);
  EXPECT_EQ(host.sleeps, 52u);
}

}  // namespace
