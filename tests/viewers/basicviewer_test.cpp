/*
 * Runs the BASIC viewer on programs built in memory and checks the screen it draws and the text
 * file it exports. Programs come from program and numberedLines, loadProgram stores them under a
 * header, and keys are queued before the viewer starts because it reads them while it runs. Tests
 * that look at an open viewer use runUntilIdle; those that queue Esc use runToEnd, which needs the
 * viewer to return. The screen splits long lines and shows a limited number of rows, while the
 * export writes lines unsplit up to the length in the header.
 */
#include <filesystem>
#include <string>
#include <vector>

#include "screen/keys.h"
#include "panel/flags.h"
#include "viewers/basicviewer.h"
#include "viewertest.h"

namespace {

using namespace viewer_test;
using testing_support::readFile;

// A program of lines whose bodies are the given texts (each ended by code 13).
std::string program(const std::vector<std::pair<uint16_t, std::string>>& lines) {
  std::string bytes;
  for (const auto& [number, body] : lines) {
    size_t length = body.size() + 1;
    bytes += static_cast<char>(number >> 8);
    bytes += static_cast<char>(number & 0xFF);
    bytes += static_cast<char>(length & 0xFF);
    bytes += static_cast<char>(length >> 8);
    bytes += body + "\r";
  }
  return bytes;
}

std::vector<std::pair<uint16_t, std::string>> numberedLines(int count, size_t bodyLength = 4) {
  std::vector<std::pair<uint16_t, std::string>> lines;
  for (int i = 1; i <= count; ++i)
    lines.emplace_back(static_cast<uint16_t>(i * 10), std::string(bodyLength, static_cast<char>('A' + i % 26)));
  return lines;
}

class BasicViewerTest : public ViewerTest {
 protected:
  // A length of 0 or more goes into the header in place of the real size, so a test can place
  // bytes behind the program's end or declare the program empty.
  void loadProgram(const std::string& bytes, int length = -1) {
    loadFile(makeHeader("prog", 'B', 10, static_cast<uint16_t>(length < 0 ? bytes.size() : length)), bytes);
  }
  // The listing rows 2 to 22 inside the frame, without the frame's columns.
  std::vector<std::string> inside() const {
    // Index k stands for screen row k + 2. Index 0 is the blank row under the title, and the 18
    // listing rows are 1 to 18.
    std::vector<std::string> rows;
    for (int y = 2; y <= 22; ++y) rows.push_back(screenRow(y).substr(1, 78));
    return rows;
  }
  static std::string blankRow() { return std::string(78, ' '); }
};

TEST_F(BasicViewerTest, ShowsTheFirstEighteenRows) {
  loadProgram(program(numberedLines(20)));
  runUntilIdle(viewBasicProgram);
  auto rows = inside();
  EXPECT_EQ(rows[0], blankRow());
  EXPECT_EQ(rows[1], "    10 BBBB" + std::string(67, ' '));
  EXPECT_EQ(rows[18], "   180 SSSS" + std::string(67, ' '));
  EXPECT_EQ(rows[19], blankRow());
  EXPECT_EQ(rows[20], blankRow());
  // The text "    10 BBBB" fills columns 1 to 11 of this row, so the colour changes at column 12.
  EXPECT_EQ(attributeAt(1, 3), 0x74);
  EXPECT_EQ(attributeAt(11, 3), 0x74);
  EXPECT_EQ(attributeAt(12, 3), 0x7F);
  EXPECT_EQ(utf8Row(1), "╔════════════════════════════ C:\\GAME.TRD\\prog     B ══════════════════════════╗");
}

TEST_F(BasicViewerTest, SplitsLongLinesAtColumn75) {
  // Texts of 76 and 77 characters: the number field (7) and bodies of 69 and 70.
  loadProgram(program({{1, std::string(69, 'a')}, {2, std::string(70, 'b')}, {3, "c"}}));
  // A text of 76 characters still fits one row. One of 77 is cut after 75, that is the number
  // field and 68 letters, and the other two letters go to the next row behind 7 blanks.
  runUntilIdle(viewBasicProgram);
  auto rows = inside();
  EXPECT_EQ(rows[1], "     1 " + std::string(69, 'a') + "  ");
  EXPECT_EQ(rows[2], "     2 " + std::string(68, 'b') + "   ");
  EXPECT_EQ(rows[3], std::string(7, ' ') + "bb" + std::string(69, ' '));
  EXPECT_EQ(rows[4], "     3 c" + std::string(70, ' '));
}

TEST_F(BasicViewerTest, SplitLinesTakeRowsFromTheEighteen) {
  // 17 short lines, then a split line on the last listing row: its rest goes to row 21.
  auto lines = numberedLines(17);
  lines.emplace_back(999, std::string(100, 'z'));
  lines.emplace_back(1000, "never");
  loadProgram(program(lines));
  runUntilIdle(viewBasicProgram);
  auto rows = inside();
  EXPECT_EQ(rows[18].substr(0, 10), "   999 zzz");
  EXPECT_EQ(rows[19], std::string(7, ' ') + std::string(32, 'z') + std::string(39, ' '));
  EXPECT_EQ(rows[20], blankRow());
}

TEST_F(BasicViewerTest, WrapsVeryLongLinesInsideTheFrame) {
  auto lines = numberedLines(17);
  // Of the 248 letters left after the cut, 68 stand on the first row and 71 on each of the two
  // below it. The last 38 find no row inside the frame and must not overwrite its bottom edge.
  lines.emplace_back(999, std::string(300, 'z'));  // cut to 255 characters
  loadProgram(program(lines));
  runUntilIdle(viewBasicProgram);
  auto rows = inside();
  EXPECT_EQ(rows[18], "   999 " + std::string(68, 'z') + "   ");
  EXPECT_EQ(rows[19], std::string(7, ' ') + std::string(71, 'z'));
  EXPECT_EQ(rows[20], std::string(7, ' ') + std::string(71, 'z'));
  EXPECT_EQ(utf8Row(23), "╚" + [] {
    std::string edge;
    for (int i = 0; i < 78; ++i) edge += "═";
    return edge;
  }() + "╝");
  // A frame character takes three bytes in UTF-8, so the last three bytes of a row are its right
  // edge.
  for (int y = 2; y <= 22; ++y) EXPECT_EQ(utf8Row(y).substr(utf8Row(y).size() - 3), "║") << y;
}

TEST_F(BasicViewerTest, WholeLongLineOnTheFirstRows) {
  // The 248 letters divide into 68 + 71 + 71 + 38. Continuation rows hold three letters more than
  // the first one, as they run up to the frame.
  loadProgram(program({{5, std::string(248, 'q')}, {6, "x"}}));
  runUntilIdle(viewBasicProgram);
  auto rows = inside();
  EXPECT_EQ(rows[1], "     5 " + std::string(68, 'q') + "   ");
  EXPECT_EQ(rows[2], std::string(7, ' ') + std::string(71, 'q'));
  EXPECT_EQ(rows[3], std::string(7, ' ') + std::string(71, 'q'));
  EXPECT_EQ(rows[4], std::string(7, ' ') + std::string(38, 'q') + std::string(33, ' '));
  EXPECT_EQ(rows[5], "     6 x" + std::string(70, ' '));
}

TEST_F(BasicViewerTest, LengthZeroListsNothing) {
  loadProgram(program(numberedLines(3)), 0);
  press('e');
  press(keyEsc);
  runToEnd(viewBasicProgram);
  for (const auto& row : inside()) EXPECT_EQ(row, blankRow());
}

TEST_F(BasicViewerTest, EscEndsFromAnyKeyAndAsksForARedraw) {
  loadProgram(program(numberedLines(3)));
  // Cleared here so that the 1 checked at the end can come from the viewer alone.
  redrawPending = 0;
  pressExtended(scanDown);
  press('a');
  press(keyEsc);
  runToEnd(viewBasicProgram);
  EXPECT_EQ(redrawPending, 1);
}

class BasicExportTest : public BasicViewerTest {
 protected:
  // Leaves the viewer with Esc before reading, then takes the file from the drive's root under the
  // typed name with .zxb added. The name must be one the prompt accepts unchanged.
  std::string exported(const std::string& name) {
    pressExtended(scanF2);
    type(name);
    press(keyEnter);
    press(keyEsc);
    runToEnd(viewBasicProgram);
    return readFile(drive / (name + ".zxb"));
  }
  // The first line goes through toCp437 because it has characters outside ASCII; the export is
  // compared byte for byte in that code page.
  static std::string framed(const std::string& lines) {
    return toCp437(";░▒▓█ Velmora █▓▒░ Version " VELMORA_VERSION " Basic view\r\n") + lines +
           "; Listed by Velmora, the ZX Spectrum file manager\r\n";
  }
};

TEST_F(BasicExportTest, WritesEveryLineUnsplit) {
  auto lines = numberedLines(20);
  lines.emplace_back(9999, std::string(300, 'z'));
  loadProgram(program(lines));
  std::string expected;
  for (int i = 1; i <= 20; ++i) {
    std::string number = std::to_string(i * 10);
    expected += std::string(6 - number.size(), ' ') + number + " " + std::string(4, static_cast<char>('A' + i % 26)) +
                "\r\n";
  }
  // The cut to 255 characters holds for the export too: 7 for the number field and 248 letters.
  // Otherwise the line stays in one piece.
  expected += "  9999 " + std::string(248, 'z') + "\r\n";
  EXPECT_EQ(exported("prog"), framed(expected));
}

TEST_F(BasicExportTest, StopsAtTheLengthBeforeTheVariables) {
  std::string bytes = program({{10, "PRINT"}, {20, "X"}});
  std::string variables = "\x61\x00\x00\x01\x00\x00\x80";  // a numeric variable a = 1
  // The header's length covers the two program lines, 10 + 6 = 16 bytes, so the export must stop
  // at offset 16 although more bytes follow.
  loadProgram(bytes + variables, static_cast<int>(bytes.size()));
  EXPECT_EQ(exported("vars"), framed("    10 PRINT\r\n    20 X\r\n"));
}

TEST_F(BasicExportTest, LengthZeroWritesTheTwoCommentLines) {
  loadProgram(program(numberedLines(3)), 0);
  EXPECT_EQ(exported("empty"), framed(""));
}

TEST_F(BasicExportTest, GoesToTheStartUpDirectoryNotThePanels) {
  std::filesystem::create_directory(drive / "ZX");
  // The panel is moved away from the drive's root so that the two possible targets differ. The hex
  // dump, in contrast, does go into the panel's directory.
  panel.path = "C:\\ZX\\";
  loadProgram(program(numberedLines(1)));
  exported("here");
  EXPECT_TRUE(std::filesystem::exists(drive / "here.zxb"));
  EXPECT_FALSE(std::filesystem::exists(drive / "ZX" / "here.zxb"));
}

// Each line is taken where the body before it ends: after an empty body, and after a
// number marker whose hidden bytes would run past its body into the next line.
TEST_F(BasicExportTest, EachLineStartsAfterTheBodyBefore) {
  std::string empty("\x00\x05\x00\x00", 4);
  std::string shortNumber("\x00\x0A\x04\x00" "A\x0E@\r", 8);
  loadProgram(empty + shortNumber + program({{20, "B"}, {30, "C"}}));
  EXPECT_EQ(exported("steps"), framed("     5 \r\n    10 A\r\n    20 B\r\n    30 C\r\n"));
}

TEST_F(BasicExportTest, AWrappingLengthFieldStillEnds) {
  // Body length 65,532 from offset 0 would bring a 16-bit position back to 0 for ever.
  loadProgram(std::string("\x00\x01\xFC\xFF", 4), 100);
  // The position after the line is held at 65,535, past the length of 100, so the listing ends
  // after one line.
  EXPECT_EQ(exported("wrap"), framed("     1 \r\n"));
}

TEST_F(BasicExportTest, ReportsAFileThatCannotBeWritten) {
  loadProgram(program(numberedLines(2)));
  platform::dos::FaultPlan plan;
  // The first write fails, so the export breaks off and its message stays on row 0, as no key is
  // queued to close it.
  plan.failWriteNumber = 1;
  machine.dos.setFaultPlan(plan);
  pressExtended(scanF2);
  type("full");
  press(keyEnter);
  runUntilIdle(viewBasicProgram);
  EXPECT_EQ(screenRow(0).substr(0, 12), " I/O error. ");
}

TEST_F(BasicExportTest, ViewerStaysOpenAfterAFailedExport) {
  loadProgram(program(numberedLines(2)));
  platform::dos::FaultPlan plan;
  plan.failWriteNumber = 1;
  machine.dos.setFaultPlan(plan);
  pressExtended(scanF2);
  type("full");
  press(keyEnter);
  press('x');  // closes the message
  machine.dos.clearFaultPlan();
  runUntilIdle(viewBasicProgram);
}

// The title on row 1 by its length: whole below 74 characters, else shortened to fit.
TEST_F(BasicViewerTest, FitsLongTitlesBetweenTheCorners) {
  // Titles of up to 73 characters stay whole. With 51 letters the title would have 74, so the
  // directory becomes three dots and its last 47 letters, which is 73 again; 150 letters give the
  // same row.
  const struct {
    size_t directoryLength;
    std::string row;
  } cases[] = {
      // "C:\" + directory + "\GAME.TRD\prog     B" is 23 characters more than the directory.
      {50, "╔═══ C:\\" + std::string(50, 'D') + "\\GAME.TRD\\prog     B ╗"},
      {51, "╔═══ C:\\..." + std::string(47, 'D') + "\\GAME.TRD\\prog     B ╗"},
      {150, "╔═══ C:\\..." + std::string(47, 'D') + "\\GAME.TRD\\prog     B ╗"},
  };
  for (const auto& c : cases) {
    panel.path = "C:\\" + std::string(c.directoryLength, 'D') + "\\";
    loadProgram(program(numberedLines(1)));
    press(keyEsc);
    runToEnd(viewBasicProgram);
    EXPECT_EQ(utf8Row(1), c.row) << c.directoryLength;
  }
}

}  // namespace
