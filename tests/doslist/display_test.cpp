// The DOS panel as drawn: text and attributes of the screen cells.
#include <string>
#include <vector>

#include "dospanel/dospaneltest.h"
#include "doslist/dosdisplay.h"
#include "screen/colours.h"

namespace dospanel_test {
namespace {

// Attribute letters: one per colour value (several roles share a value).
const std::map<uint8_t, char> legend = {
    {0x1F, '.'},  // panel, frame, selection numbers, information line, subdirectory rows
    {0x1E, 'y'},  // column titles, selection text, marked rows
    {0x3F, 'T'},  // path title, " DOS ", subdirectory under the cursor
    {0x1A, 'g'},  // free-space values, Hobeta rows
    {0x1B, 'c'},  // disk image rows
    {0x13, 's'},  // screen rows
    {0x3B, 'S'},  // screen (and disk image) under the cursor
    {0x3E, 'Y'},  // marked row under the cursor
};

class DisplayTest : public DosPanelTest {
 protected:
  DisplayTest() {
    panel.freeSpaceText = "12345";
    panel.driveName = "C:";
  }
  std::string row(int y) const { return regionText(machine, 0, y, 39, y); }
  std::string attributes(int y) const { return regionAttributes(machine, 0, y, 39, y, legend); }
  std::string draw() {
    drawDosPanel(panel);
    return panelText();
  }
};

TEST_F(DisplayTest, EmptyRootShowsFrameTitlesAndNoFilesSelected) {
  show("");
  ASSERT_EQ(panel.dosCount, 0);
  ASSERT_EQ(panel.dosCursor, 0);
  std::string columns = "║            │            │            ║\n";
  std::string expected = "╔═ C:\\ ════════════════════════════════╗\n"
                         "║    Name    │    Name    │    Name    ║\n";
  for (int i = 0; i < 16; ++i) expected += columns;
  expected += "║────────────┴────────────┴────────────║\n"
              "║                                      ║\n"
              "║           No files selected          ║\n"
              "║     12345 free Kbytes on drive C:    ║\n"
              "╚═ DOS ════════════════════════════════╝\n";
  EXPECT_EQ(draw(), expected);

  std::string plain = "........................................\n";
  std::string grid = "..TTTTT.................................\n"
                     ".yyyyyyyyyyyy.yyyyyyyyyyyy.yyyyyyyy.....\n";
  for (int i = 0; i < 18; ++i) grid += plain;
  grid += "............yyyyyyyyyyyyyyyyy...........\n"
          "......ggggg......................gg.....\n"
          "..TTTTT.................................\n";
  EXPECT_EQ(regionAttributes(machine, 0, 1, 39, 23, legend), grid);
}

TEST_F(DisplayTest, RowsRunDownTheColumnsOfOnePage) {
  setRows(20);
  std::string page = draw();
  EXPECT_EQ(row(3), "║F0001    SCR│F0017    SCR│            ║\n");
  EXPECT_EQ(row(6), "║F0004    SCR│F0020    SCR│            ║\n");
  EXPECT_EQ(row(7), "║F0005    SCR│            │            ║\n");
  EXPECT_EQ(row(18), "║F0016    SCR│            │            ║\n");
  // The cursor bar on row 1 of the active panel; the other rows in the screen colour.
  EXPECT_EQ(attributes(3), ".SSSSSSSSSSSS.ssssssssssss..............\n");

  setRows(49);
  draw();
  EXPECT_EQ(row(18), "║F0016    SCR│F0032    SCR│F0048    SCR║\n");
  EXPECT_EQ(panelText().find("F0049"), std::string::npos);
  // A page scrolled by one row (as Down from the last slot leaves it).
  panel.dosCursor = 49;
  panel.dosTop = 2;
  draw();
  EXPECT_EQ(row(3), "║F0002    SCR│F0018    SCR│F0034    SCR║\n");
  EXPECT_EQ(row(18), "║F0017    SCR│F0033    SCR│F0049    SCR║\n");
  EXPECT_EQ(attributes(18), ".ssssssssssss.ssssssssssss.SSSSSSSSSSSS.\n");
}

TEST_F(DisplayTest, LongPathsAreShortenedFrom35Characters) {
  setRows(0);
  panel.path = "C:\\ABCDEFGH\\ABCDEFGH\\ABCDEFGH\\ABC\\";
  ASSERT_EQ(panel.path.size(), 34u);
  draw();
  EXPECT_EQ(row(1), "╔═ C:\\ABCDEFGH\\ABCDEFGH\\ABCDEFGH\\ABC\\ ═╗\n");
  panel.path = "C:\\ABCDEFGH\\ABCDEFGH\\ABCDEFGH\\ABCD\\";
  draw();
  EXPECT_EQ(row(1), "╔═ C:\\...DEFGH\\ABCDEFGH\\ABCDEFGH\\ABCD\\ ╗\n");
  EXPECT_EQ(attributes(1), "..TTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTT.\n");
}

TEST_F(DisplayTest, MarkedCursorRowInTheActiveAndTheInactivePanel) {
  setRows(3);
  panel.dosCursor = 2;
  panel.dosRow(2).selected = 1;
  panel.dosSelectedCount = 1;
  panel.dosSelectedBytes = 6912;
  draw();
  EXPECT_EQ(row(4), "║F0002   √SCR│            │            ║\n");
  EXPECT_EQ(attributes(4), ".YYYYYYYYYYYY...........................\n");
  panel.isActive = 0;
  draw();
  EXPECT_EQ(row(4), "║F0002   √SCR│            │            ║\n");
  EXPECT_EQ(attributes(4), ".yyyyyyyyyyyy...........................\n");
  // No cursor bar in the inactive panel, but its information line still describes the row.
  EXPECT_EQ(attributes(3), ".ssssssssssss...........................\n");
  EXPECT_EQ(row(20), "║F0002    SCR <SCReen> 6912      1     ║\n");
  // One marked file of 6,912 bytes, the numbers in the value colour.
  EXPECT_EQ(row(21), "║    6912 bytes in 1 selected files    ║\n");
  EXPECT_EQ(attributes(21), ".........yyyyyyyyyy.yyyyyyyyyyyyyyy.....\n");
}

TEST_F(DisplayTest, InformationLinesOfASubdirectoryAndADiskImage) {
  makeDir("ZX/GAMES");
  put("ZX/DISK.TRD", imageBytes(63));
  show("ZX");
  panel.dosCursor = rowOf("GAMES");
  draw();
  EXPECT_EQ(row(20), "║GAMES        <SUBDIR> 0         0     ║\n");
  panel.dosCursor = rowOf("DISK.TRD");
  draw();
  EXPECT_EQ(row(20), "║DISK     TRD <-DISK-> 655360    63    ║\n");
  EXPECT_EQ(attributes(20), "........................................\n");
}

}  // namespace
}  // namespace dospanel_test
