// The image panel as it lies on the screen: glyphs and attributes cell by cell.
#include "imagepanel/imagedisplay.h"
#include "imagepaneltest.h"

namespace imagepanel_test {
namespace {

class DisplayTest : public ImagePanelTest {
 protected:
  // The raw code page 437 cells of a panel row from a panel column on.
  std::string cells(const Panel& panel, int row, int column, int count) const {
    // Cut from raw bytes, where one byte is one cell. In the UTF-8 of panelText a frame glyph
    // takes three bytes, so columns and offsets would not agree.
    return screenRow(panel.y + row).substr(panel.x + column, count);
  }
};

const std::string emptyColumns = "║            │            │            ║";
const std::string blankLine = "║" + std::string(38, ' ') + "║";

TEST_F(DisplayTest, ACatalogueWithACursorAndAMark) {
  put("IMG/DEMO.TRD", imageBytes({{"boot", 'B', 10, 300, 2}, {"pic", 'C', 16384, 6912, 27}, {"data", 'D', 0, 100, 1}}));
  open(right, "IMG", "DEMO.TRD");
  // open has already drawn the panel, so the new cursor and mark appear only after the explicit
  // drawImagePanel.
  right.imageCursor = 2;
  markRows(right, {3});
  drawImagePanel(right);

  std::vector<std::string> text = {
      "╔═ C:\\IMG\\DEMO.TRD " + repeat("═", 20) + "╗",
      "║    Name    │    Name    │     Name   ║",
      "║boot     B  │            │            ║",
      "║pic      C  │            │            ║",
      "║data    √D  │            │            ║",
  };
  // File rows run from 2 to 17, 16 to a column; the three files fill rows 2 to 4 of the first.
  for (int row = 5; row <= 17; ++row) text.push_back(emptyColumns);
  text.push_back("║────────────┴────────────┴────────────║");
  text.push_back("║pic      C   <Screen>   16384  6912   ║");
  // The selection counts the file's length of 100 bytes, not the 256 of its sector.
  text.push_back("║     100 bytes in 1 selected files    ║");
  // An empty image offers 2,544 sectors of 256 bytes, 651264 in all. These files take 2 + 27 + 1 =
  // 30, which leaves 2,514 * 256 = 643584.
  text.push_back("║  643584 free bytes in disk DEMO.TRD  ║");
  text.push_back("╚═ ZX " + repeat("═", 33) + "╝");
  EXPECT_EQ(panelText(right), text);

  std::string blue(40, '.');
  // In the file rows, the BASIC file is light cyan, the code file light green on the cyan cursor
  // bar, and the marked file yellow.
  std::vector<std::string> attributes = {
      "..TTTTTTTTTTTTTTTTT.....................",
      ".yyyyyyyyyyyy.yyyyyyyyyyyy.yyyyyyyyy....",
      ".cccccccccccc...........................",
      ".GGGGGGGGGGGG...........................",
      ".yyyyyyyyyyyy...........................",
  };
  for (int row = 5; row <= 19; ++row) attributes.push_back(blue);
  attributes.push_back(".........yyyyyyyyyy.yyyyyyyyyyyyyyy.....");
  attributes.push_back("...gggggg....................gggggggg...");
  attributes.push_back("..TTTT..................................");
  EXPECT_EQ(panelAttributes(right), attributes);
}

TEST_F(DisplayTest, AnEmptyImage) {
  put("IMG/NEW.TRD", imageBytes({}));
  // The fixture makes the right panel active, so this one is drawn inactive and shows no cursor
  // bar.
  open(left, "IMG", "NEW.TRD");
  std::vector<std::string> text = {"╔═ C:\\IMG\\NEW.TRD " + repeat("═", 21) + "╗",
                                   "║    Name    │    Name    │     Name   ║"};
  for (int row = 2; row <= 17; ++row) text.push_back(emptyColumns);
  text.push_back("║────────────┴────────────┴────────────║");
  text.push_back(blankLine);
  text.push_back("║           No files selected          ║");
  text.push_back("║   651264 free bytes in disk NEW.TRD  ║");
  text.push_back("╚═ ZX " + repeat("═", 33) + "╝");
  EXPECT_EQ(panelText(left), text);
  std::vector<std::string> attributes = panelAttributes(left);
  EXPECT_EQ(attributes[20], "............yyyyyyyyyyyyyyyyy...........");
  EXPECT_EQ(attributes[21], "....gggggg....................ggggggg...");
}

// A code file counts as a screen by a length of 6912 or 6144, or by starting at 16384 even when
// 6000 long. The type is decided first: a BASIC file with a screen's start and length keeps its
// BASIC tag.
TEST_F(DisplayTest, TheInformationLineTagsAFileByTypeAndShape) {
  struct Case {
    char type;
    uint16_t start, length;
    const char* tag;
  } cases[] = {
      {'C', 32768, 6912, "<Screen>"}, {'C', 16384, 6000, "<Screen>"}, {'C', 32768, 6000, "<-Code->"},
      {'C', 32768, 6144, "<Screen>"}, {'B', 16384, 6912, "<BASIC >"}, {'x', 16384, 6912, "<Unknow>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tag + std::string(" ") + std::to_string(c.length));
    put("IMG/ONE.TRD", imageBytes({{"one", c.type, c.start, c.length, 1}}));
    open(right, "IMG", "ONE.TRD");
    // Row 19 is the information line; the eight-character tag begins at column 14, after the name
    // and type.
    EXPECT_EQ(cells(right, 19, 14, 8), c.tag);
  }
}

TEST_F(DisplayTest, LongPathsAreShortenedFromTheMiddle) {
  put("AAAAAAAA/BBBBBBBB/CCCCCCCC/X.TRD", imageBytes({}));
  put("AAAAAAAA/BBBBBBBB/CCCCCCCC/XY.TRD", imageBytes({}));
  open(right, "AAAAAAAA\\BBBBBBBB\\CCCCCCCC", "X.TRD");
  // This path has 35 characters and just fits: with the frame glyph and blank before it, and the
  // blank and corner after it, it fills the 39 cells. 0xCD and 0xBB are the code page 437 bytes
  // for ═ and ╗.
  EXPECT_EQ(cells(right, 0, 1, 39), "\xCD C:\\AAAAAAAA\\BBBBBBBB\\CCCCCCCC\\X.TRD \xBB");
  // The title takes its file name from the DOS row under the cursor, so moving dosCursor is enough
  // to change it. At 36 characters the path no longer fits: "..." replaces five of the A's, giving
  // 34 and leaving room for one more frame glyph.
  right.dosCursor = rowOf(right, "XY.TRD");
  drawImagePanel(right);
  EXPECT_EQ(cells(right, 0, 1, 39), "\xCD C:\\...AAA\\BBBBBBBB\\CCCCCCCC\\XY.TRD \xCD\xBB");
}

TEST_F(DisplayTest, PagesAndTheInactivePanel) {
  // One file more than the 3 * 16 = 48 that a page holds, so file49 needs a scroll.
  put("IMG/MANY.TRD", imageBytes(numberedFiles(49)));
  open(left, "IMG", "MANY.TRD");
  // The inactive panel shows no cursor bar.
  EXPECT_EQ(attributeAt(left.x + 1, left.y + 2), 0x1A);
  EXPECT_EQ(cells(left, 17, 27, 12), "file48   C  ");
  left.isActive = 1;
  // With row 2 on top the page covers rows 2 to 49, which puts the cursor in the last cell of the
  // third column.
  left.imageTop = 2;
  left.imageCursor = 49;
  drawImagePanel(left);
  EXPECT_EQ(cells(left, 2, 1, 12), "file2    C  ");
  EXPECT_EQ(cells(left, 17, 27, 12), "file49   C  ");
  // The same light green as 0x1A above, now on the cyan of the cursor bar.
  EXPECT_EQ(attributeAt(left.x + 27, left.y + 17), 0x3A);
}

TEST_F(DisplayTest, AHobetaFileHasItsOwnFreeSpaceLine) {
  put("H/GAME.$C", hobetaBytes({"game", 'C', 24576, 700, 3}, std::string(768, 'g')));
  open(right, "H", "GAME.$C");
  EXPECT_EQ(panelText(right)[21], "║     0 free bytes in GAME    .$C      ║");
  // The name is padded to eight characters before the extension; the padding stays white, which
  // splits the green in two.
  EXPECT_EQ(panelAttributes(right)[21], "......gg..............gggg....ggg.......");
}

TEST_F(DisplayTest, ADirectoryUnderTheCursorIsReportedAndTheRowsStillDrawn) {
  put("IMG/ONE.TRD", imageBytes({{"one", 'B', 1, 1, 1}}));
  open(right, "IMG", "ONE.TRD");
  right.dosCursor = rowOf(right, "...");
  // Queued before the draw, so that the message raised during it finds its key.
  recorder.type(" ");
  drawImagePanel(right);
  EXPECT_EQ(recorder.messages, std::vector<std::string>{"Some crack is BAD  B*D <- It`s smail."});
  EXPECT_EQ(cells(right, 2, 1, 12), "one      B  ");
  // The free space line depends on the DOS row under the cursor and stays blank for a directory,
  // while the file rows come from the catalogue already loaded.
  EXPECT_EQ(panelText(right)[21], blankLine);
}

}  // namespace
}  // namespace imagepanel_test
