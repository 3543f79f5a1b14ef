/*
 * Runs the hex viewer over files with known bytes and checks its window, its cursor keys, the
 * prompt for a file name and the dump written to disk. Keys are queued first and the viewer then
 * reads them, so a test looks at the state after the last key. The helpers read the cursor's
 * offset and the top address back from the drawn screen, not from the viewer's variables. A
 * recurring rule is that offsets run from 0 up to and including the file's length, so a file of 16
 * bytes shows 17. The screen counts from 0, while the dump file counts from the start address in
 * the header.
 */
#include <filesystem>
#include <string>
#include <vector>

#include "screen/keys.h"
#include "panel/flags.h"
#include "viewers/hexviewer.h"
#include "viewers/viewerwindow.h"
#include "viewertest.h"

namespace {

using namespace viewer_test;
using testing_support::readFile;

class HexViewerTest : public ViewerTest {
 protected:
  // A file of the given length whose bytes are offset mod 251, so every row differs.
  void loadCounting(uint16_t length, uint16_t start = 0x8000) {
    // The whole buffer is filled, not just the given length, so bytes shown past the end of the
    // file would be seen as wrong values. Rows differ because 16 does not divide 251.
    std::vector<uint8_t> bytes(dataBufferSize);
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i % 251);
    loadFile(makeHeader("hello", 'C', start, length), bytes);
  }
  void pressAll(const std::vector<uint8_t>& scans) {
    for (uint8_t scan : scans) pressExtended(scan);
  }
  // Seven hex digits set into the bottom edge of the frame.
  std::string cursorOffset() const { return screenRow(23).substr(51, 7); }
  // Row 6 is the first of the 17 data rows, so its address tells how far the view has scrolled.
  std::string topAddress() const { return screenRow(6).substr(2, 7); }
  // Cells in the cursor's attribute inside the data rows, as (column, row).
  std::vector<std::pair<int, int>> cursorCells() const {
    // The ranges take in both the hex columns and the character column, as the cursor marks the
    // same byte in each.
    std::vector<std::pair<int, int>> cells;
    for (int y = 6; y <= 22; ++y)
      for (int x = 11; x <= 78; ++x)
        if (attributeAt(x, y) == 0x0F) cells.emplace_back(x, y);
    return cells;
  }
};

TEST_F(HexViewerTest, DrawsTheWindowOfASixteenByteFile) {
  // There are 17 bytes for a length of 16, as the viewer also shows the byte at offset 16. The
  // third row of the window gives the header in hex: the padded name, 43 for C, 00 80 for 32768
  // and 10 00 for 16.
  std::string bytes = "ABCDEFGHIJKLMNOP\x01";
  loadFile(makeHeader("hello", 'C', 32768, 16), bytes);
  runUntilIdle(viewHexDump);

  EXPECT_EQ(screenLines(1, 24),
            "╔════════════════════════════ C:\\GAME.TRD\\hello    C ══════════════════════════╗\n"
            "║                Name: hello    Type: C Start: 32768 Length: 16                ║\n"
            "║─────────┬─68─65─6C─6C─6F─20─20─20────43────00─80────10─00─┬──────────────────║\n"
            "║ Address │ 00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F │ 0123456789ABCDEF ║\n"
            "║─────────┼─────────────────────────────────────────────────┼──────────────────║\n"
            "║ 0000000 │ 41 42 43 44 45 46 47 48 49 4A 4B 4C 4D 4E 4F 50 │ ABCDEFGHIJKLMNOP ║\n"
            "║ 0000010 │ 01                                              │ ☺                ║\n"
            "║ 0000020 │                                                 │                  ║\n"
            "║ 0000030 │                                                 │                  ║\n"
            "║ 0000040 │                                                 │                  ║\n"
            "║ 0000050 │                                                 │                  ║\n"
            "║ 0000060 │                                                 │                  ║\n"
            "║ 0000070 │                                                 │                  ║\n"
            "║ 0000080 │                                                 │                  ║\n"
            "║ 0000090 │                                                 │                  ║\n"
            "║ 00000A0 │                                                 │                  ║\n"
            "║ 00000B0 │                                                 │                  ║\n"
            "║ 00000C0 │                                                 │                  ║\n"
            "║ 00000D0 │                                                 │                  ║\n"
            "║ 00000E0 │                                                 │                  ║\n"
            "║ 00000F0 │                                                 │                  ║\n"
            "║ 0000100 │                                                 │                  ║\n"
            "╚═════════════════════════════════════════════════ 0000000 ════════════════════╝\n"
            " ESC - Exit│ ↓,↑,←,→,PgUp,PgDn,Home,End - Move keys                             \n");
  // A letter stands for one attribute in viewerLegend and a dot for the frame and background
  // colour. The 15 rows from 8 to 22 hold no bytes, so only their addresses are coloured.
  const std::string dataRow = "..hhhhhhh.......................................................................\n";
  std::string attributes =
      ".............................TTTTTTTTTTTTTTTTTTTTTTTT...........................\n"
      ".................iiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiii.................\n"
      "............ii.ii.ii.ii.ii.ii.ii.ii....ii....ii.ii....ii.ii.....................\n"
      "..hhhhhhhh.hhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhh.hhhhhhhhhhhhhhhhh..\n"
      "................................................................................\n"
      "..hhhhhhh...CC.bb.bb.bb.bb.bb.bb.bb.bb.bb.bb.bb.bb.bb.bb.bb...Cbbbbbbbbbbbbbbb..\n"
      "..hhhhhhh...bb................................................b.................\n";
  for (int row = 8; row <= 22; ++row) attributes += dataRow;
  attributes += "..................................................hhhhhhhhh.....................\n";
  attributes += std::string(80, 'b') + "\n";
  EXPECT_EQ(attributeLines(1, 24, viewerLegend), attributes);
}

// Every cursor key from a fresh start, by file length: where the cursor and the top row end.
struct MoveCase {
  const char* name;
  uint16_t length;
  std::vector<uint8_t> keys;
  const char* cursor;
  const char* top;
};

// The third argument is appended, so calls can be nested: repeat(scanDown, 20, repeat(scanUp, 17))
// is 20 times Down and then 17 times Up.
std::vector<uint8_t> repeat(uint8_t scan, int times, std::vector<uint8_t> then = {}) {
  std::vector<uint8_t> keys(times, scan);
  keys.insert(keys.end(), then.begin(), then.end());
  return keys;
}

// HexViewerTest is already a test class, so the parameter comes in through WithParamInterface;
// TestWithParam would add a second Test base.
class HexMoveTest : public HexViewerTest, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(HexMoveTest, MovesTheCursor) {
  const MoveCase& c = GetParam();
  loadCounting(c.length);
  pressAll(c.keys);
  runUntilIdle(viewHexDump);
  EXPECT_EQ(cursorOffset(), c.cursor);
  EXPECT_EQ(topAddress(), c.top);
  EXPECT_EQ(cursorCells().size(), 3u) << "two hex digits and one character";
}

const std::vector<uint8_t> allMoves = {scanUp,   scanDown, scanLeft, scanRight,
                                       scanPgUp, scanPgDn, scanHome, scanEnd};

// The page has 17 rows, offsets 0 to 10F from the top. For length 1000 the last offset is 3E8 in
// row 3E0, so the top stops at 3E0 - 100 = 2E0. Twenty times Down reaches 140 with the top at 40;
// PgUp then goes to 40 and PgDn to 40 + 10F = 14F, neither of them scrolling. With length 16, Down
// from offset F would lead to 1F, past the end, and the cursor stays.
INSTANTIATE_TEST_SUITE_P(
    Keys, HexMoveTest,
    ::testing::Values(
        MoveCase{"EmptyFileEveryKey", 0, allMoves, "0000000", "0000000"},
        MoveCase{"EmptyFileEnd", 0, {scanEnd}, "0000000", "0000000"},
        MoveCase{"SixteenDown", 16, {scanDown}, "0000010", "0000000"},
        MoveCase{"SixteenNothingRightOfLast", 16, {scanDown, scanRight}, "0000010", "0000000"},
        MoveCase{"SixteenRightStopsAtColumn15", 16, repeat(scanRight, 20), "000000F", "0000000"},
        MoveCase{"SixteenNoDownIntoNothing", 16, repeat(scanRight, 15, {scanDown}), "000000F", "0000000"},
        MoveCase{"SixteenPgDnToLastByte", 16, {scanPgDn}, "0000010", "0000000"},
        MoveCase{"LeftAtColumn0", 1000, {scanLeft}, "0000000", "0000000"},
        MoveCase{"UpOnFirstRow", 1000, {scanUp}, "0000000", "0000000"},
        MoveCase{"ThousandEnd", 1000, {scanEnd}, "00003E8", "00002E0"},
        MoveCase{"ThousandDown16NoScroll", 1000, repeat(scanDown, 16), "0000100", "0000000"},
        MoveCase{"ThousandDown17ScrollsOne", 1000, repeat(scanDown, 17), "0000110", "0000010"},
        MoveCase{"ThousandDownToLastRow", 1000, repeat(scanDown, 62), "00003E0", "00002E0"},
        MoveCase{"ThousandDownStopsAtTop46", 1000, repeat(scanDown, 70), "00003E0", "00002E0"},
        MoveCase{"UpScrollsAtTheTopRow", 1000, repeat(scanDown, 20, repeat(scanUp, 17)), "0000030", "0000030"},
        MoveCase{"PgUpDoesNotScroll", 1000, repeat(scanDown, 20, {scanRight, scanPgUp}), "0000040", "0000040"},
        MoveCase{"PgDnDoesNotScroll", 1000, repeat(scanDown, 20, {scanPgDn}), "000014F", "0000040"},
        MoveCase{"PgDnToLastShownByte", 1000, {scanEnd, scanPgUp, scanPgDn}, "00003E8", "00002E0"},
        MoveCase{"EndThenHome", 1000, {scanEnd, scanHome}, "0000000", "0000000"},
        MoveCase{"WholeRangeEnd", 65535, {scanEnd}, "000FFFF", "000FEF0"},
        MoveCase{"WholeRangeEndRight", 65535, {scanEnd, scanLeft, scanRight, scanDown}, "000FFFF", "000FEF0"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HexViewerTest, CharacterKeysWithCursorCodesDoNothing) {
  loadCounting(1000);
  // An extended key arrives with character 0 and its code in the scan byte, so the viewer has to
  // tell the two apart before it compares codes.
  type("PPMK");  // the codes of Down, Down, Right, Left as characters
  runUntilIdle(viewHexDump);
  EXPECT_EQ(cursorOffset(), "0000000");
}

TEST_F(HexViewerTest, EmptyFileShowsOneByteAndAllAddresses) {
  loadCounting(0);
  runUntilIdle(viewHexDump);
  EXPECT_EQ(screenRow(6).substr(11, 49), " 00" + std::string(46, ' '));
  // The zero byte is added as a single char. Inside a string literal it would end the string, and
  // the comparison would lose the cell.
  EXPECT_EQ(screenRow(6).substr(61, 18), std::string(1, ' ') + '\0' + std::string(16, ' '));
  EXPECT_EQ(screenRow(7).substr(11, 49), std::string(49, ' '));
  EXPECT_EQ(screenRow(22).substr(2, 7), "0000100");
}

TEST_F(HexViewerTest, ClearingRemovesBytesLeftFromTheLastPage) {
  loadCounting(1000);
  // End shows the last page; Home clears it before drawing the first again.
  pressAll({scanEnd, scanHome});
  runUntilIdle(viewHexDump);
  EXPECT_EQ(topAddress(), "0000000");
  EXPECT_EQ(screenRow(6).substr(12, 5), "00 01");
}

TEST_F(HexViewerTest, LengthsNearTheEndOfTheBufferShowZeros) {
  loadCounting(65535);
  pressExtended(scanEnd);
  runUntilIdle(viewHexDump);
  // Row FFF0 holds the last buffer bytes FFF0 to FFFA, then five offsets past the buffer.
  EXPECT_EQ(screenRow(22).substr(2, 7), "000FFF0");
  // The digits of byte k start at column 12 + 3k, so byte 11, offset FFFB, is at column 45. Five
  // bytes take 5 * 3 - 1 = 14 columns.
  EXPECT_EQ(screenRow(22).substr(45, 14), "00 00 00 00 00");
}

TEST_F(HexViewerTest, EscEndsAndAsksForARedraw) {
  loadCounting(100);
  redrawPending = 0;
  pressExtended(scanDown);
  press(keyEsc);
  runToEnd(viewHexDump);
  EXPECT_EQ(redrawPending, 1);
}

// The prompt: what each typed sequence returns.
struct PromptCase {
  const char* name;
  std::vector<std::pair<uint8_t, uint8_t>> keys;  // (character, scan code); 0 = extended
  const char* result;
};

// The scan code is 0 throughout, which shows that the prompt goes by the character when there is
// one.
std::vector<std::pair<uint8_t, uint8_t>> typed(std::string_view text) {
  std::vector<std::pair<uint8_t, uint8_t>> keys;
  for (char c : text) keys.emplace_back(static_cast<uint8_t>(c), 0);
  return keys;
}

std::vector<std::pair<uint8_t, uint8_t>> operator+(std::vector<std::pair<uint8_t, uint8_t>> a,
                                                   const std::vector<std::pair<uint8_t, uint8_t>>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

const std::vector<std::pair<uint8_t, uint8_t>> enter = {{keyEnter, 0x1C}};
const std::vector<std::pair<uint8_t, uint8_t>> backspace = {{keyBackspace, 0x0E}};
// Character 0 marks the key as extended, and the scan code carries its meaning.
std::vector<std::pair<uint8_t, uint8_t>> extended(uint8_t scan) { return {{0, scan}}; }

class PromptTest : public HexViewerTest, public ::testing::WithParamInterface<PromptCase> {};

// Calls the prompt directly, without the viewer around it, so the queued keys must contain an
// Enter for it to return.
TEST_P(PromptTest, ReadsTheName) {
  for (auto [character, scan] : GetParam().keys) press(character, scan);
  EXPECT_EQ(askDumpFileName(panel, "txt"), GetParam().result);
}

// The name takes at most 8 characters, and those it does not accept are skipped without ending the
// entry, Esc among them. An extended key counts as the character with its scan code: Up is 48 hex
// and gives H, Down is 50 and gives P, F7 is 41 and gives A, while F1 is 3B, a semicolon, and is
// dropped.
INSTANTIATE_TEST_SUITE_P(
    Keys, PromptTest,
    ::testing::Values(
        PromptCase{"Plain", typed("Dump_1-x") + enter, "Dump_1-x.txt"},
        PromptCase{"StopsAtEight", typed("abcdefghij") + enter, "abcdefgh.txt"},
        PromptCase{"EnterOnEmpty", enter, ".txt"},
        PromptCase{"BackspaceOnEmpty", backspace + typed("x") + enter, "x.txt"},
        PromptCase{"BackspaceRemovesLast", typed("ab") + backspace + typed("c") + enter, "ac.txt"},
        PromptCase{"OtherCharactersIgnored", typed("a.b! *") + enter, "ab.txt"},
        PromptCase{"EscDoesNotCancel", typed("a") + typed("\x1B") + typed("b") + enter, "ab.txt"},
        PromptCase{"ScanCodesTypeLetters",
                   extended(scanUp) + extended(scanDown) + extended(scanF7) + extended(scanF1) + enter, "HPA.txt"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HexViewerTest, PromptShowsTheNameBeingTyped) {
  type("ab");
  // No Enter is queued, so the prompt is still open when the screen is read. The text before the
  // name is 23 characters long, the name field is padded to 8, and just the two typed letters have
  // the input colour.
  runUntilIdle([](Panel& p) { askDumpFileName(p, "txt"); });
  EXPECT_EQ(screenRow(0), " Enter dump file name: ab      .txt" + std::string(45, ' '));
  EXPECT_EQ(attributeLines(0, 0, viewerLegend), std::string(23, 'C') + "YY" + std::string(55, 'C') + "\n");
}

// The dump file, byte for byte, of a 31-byte file: two data lines, control bytes as dots.
TEST_F(HexViewerTest, WritesTheDumpFile) {
  std::string bytes;
  for (int i = 0; i < 16; ++i) bytes.push_back(static_cast<char>(i));
  // These 16 bytes make 32 together with the loop's, for offsets 0 to 31. The blank after \xE1
  // also ends that escape.
  bytes += "Hi\x7F\x80\xB0\xDB\xE1 ABCDEFG\x1F";
  loadFile(makeHeader("hello", 'C', 65530, 31), bytes);
  pressExtended(scanF2);
  type("dump");
  press(keyEnter);
  press(keyEsc);
  runToEnd(viewHexDump);

  // Addresses begin at the start address 65530, FFFA in hex, and are kept to 16 bits: FFFA + 10
  // would be 1000A and is written as 000000A. Codes below 32 become dots, while 7F and the codes
  // from 80 up keep their characters.
  std::string expected = toCp437(
      "┌──────────────────────────────────────────────────────────────────────────────┐\r\n"
      "│ Name: hello      Type: C   Start: 65530   Length:    31                      │\r\n"
      "├─Address─┬─00─01─02─03─04─05─06─07─08─09─0A─0B─0C─0D─0E─0F─┬─0123456789ABCDEF─┤\r\n"
      "│ 000FFFA │ 00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F │ ................ │\r\n"
      "│ 000000A │ 48 69 7F 80 B0 DB E1 20 41 42 43 44 45 46 47 1F │ Hi⌂Ç░█ß ABCDEFG. │\r\n"
      "└─ Velmora hex dump ───────────────────────────────────────────────────────────┘\r\n");
  EXPECT_EQ(readFile(drive / "dump.txt"), expected);
}

TEST_F(HexViewerTest, DumpLinesFollowTheLength) {
  // The number of data lines is length / 16 + 1, because the byte at the length itself is dumped
  // too: 31 gives 2, 32 gives 3 and 65535 gives 4096.
  for (auto [length, dataLines] : {std::pair{31, 2}, {32, 3}, {0, 1}, {65535, 4096}}) {
    loadCounting(static_cast<uint16_t>(length), 0);
    pressExtended(scanF2);
    type("d");
    press(keyEnter);
    writeHexDumpFile(panel);
    std::string file = readFile(drive / "d.txt");
    // A file left over would make the next round ask whether to replace it, with no key queued for
    // the answer.
    std::filesystem::remove(drive / "d.txt");
    // Four frame lines come on top of the data lines. A line has 80 characters of one byte each in
    // the code page, plus carriage return and line feed.
    EXPECT_EQ(file.size(), static_cast<size_t>(dataLines + 4) * 82) << length;
  }
}

TEST_F(HexViewerTest, DumpGoesIntoThePanelsDirectory) {
  std::filesystem::create_directory(drive / "ZX");
  // Path and file must agree here: the dump follows panel.path, so here.txt has to turn up in ZX.
  panel.path = "C:\\ZX\\";
  loadCounting(10);
  type("here");
  press(keyEnter);
  writeHexDumpFile(panel);
  EXPECT_TRUE(std::filesystem::exists(drive / "ZX" / "here.txt"));
}

TEST_F(HexViewerTest, ScreenShowsGlyphsWhereTheFileHasDots) {
  std::string bytes;
  // The 32 bytes match the offsets 0 to 31 shown for length 31, so both character rows are full.
  // The screen holds the raw codes, control codes included.
  for (int i = 0; i < 32; ++i) bytes.push_back(static_cast<char>(i));
  loadFile(makeHeader("ctl", 'C', 0, 31), bytes);
  runUntilIdle(viewHexDump);
  EXPECT_EQ(screenRow(6).substr(62, 16), bytes.substr(0, 16));
  EXPECT_EQ(screenRow(7).substr(62, 16), bytes.substr(16, 16));
}

// A dump that cannot be made is reported, and the viewer goes on.
class DumpFailureTest : public HexViewerTest, public ::testing::WithParamInterface<bool> {
 protected:
  // With true the target exists and is read-only, so replacing it fails; with false the file is
  // new and its first write fails. The keys up to the failure are queued here, and a test adds
  // those that follow it.
  void SetUp() override {
    loadCounting(100);
    if (GetParam()) {
      testing_support::writeFile(drive / "ro.txt", "old");
      std::filesystem::permissions(drive / "ro.txt", std::filesystem::perms::owner_read);
    } else {
      platform::dos::FaultPlan plan;
      plan.failWriteNumber = 1;
      machine.dos.setFaultPlan(plan);
    }
    pressExtended(scanF2);
    type("ro");
    press(keyEnter);
    if (GetParam()) press('y');  // the file is there: replace it
  }
};

TEST_P(DumpFailureTest, ShowsAMessage) {
  runUntilIdle(viewHexDump);
  // No key follows the failed dump, so its message is still on the screen.
  EXPECT_EQ(screenRow(0).substr(0, 12), " I/O error. ");
  EXPECT_EQ(attributeAt(0, 0), 0x4F);
}

TEST_P(DumpFailureTest, KeepsTheViewerOpen) {
  press('x');  // closes the message
  // Down after the closed message must move the cursor by one row of 16 bytes, to 0000010, which
  // shows that the viewer still takes keys.
  pressExtended(scanDown);
  runUntilIdle(viewHexDump);
  EXPECT_EQ(cursorOffset(), "0000010");
  press(keyEsc);
  runToEnd(viewHexDump);
}

INSTANTIATE_TEST_SUITE_P(Causes, DumpFailureTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "CannotCreate" : "CannotWrite"; });

}  // namespace
