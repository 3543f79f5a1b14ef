/*
 * Checks how one stored BASIC line becomes text and where the next line starts. A test puts
 * program bytes into a zeroed buffer, wraps it in a LoadedFile and calls listBasicLine, which
 * returns the text and moves the position it got by reference. Both results are compared, because
 * a right text with a wrong position would spoil the following line. The table covers codes and
 * cuts, and the separate tests cover keywords and positions near the buffer's end.
 */
#include <cstring>
#include <string>
#include <vector>

#include "viewers/basiclister.h"
#include "viewertest.h"

namespace {

using Bytes = std::vector<uint8_t>;

// One stored program line: big-endian number, little-endian body length, body.
Bytes line(uint16_t number, const Bytes& body, int lengthField = -1) {
  // A negative lengthField takes the real body size. Any other value is stored as given, so a case
  // can make the field disagree with the body: 0 with the body AB gives a line of length 0
  // followed by two stray bytes.
  uint16_t length = static_cast<uint16_t>(lengthField < 0 ? body.size() : lengthField);
  Bytes bytes = {static_cast<uint8_t>(number >> 8), static_cast<uint8_t>(number & 0xFF),
                 static_cast<uint8_t>(length & 0xFF), static_cast<uint8_t>(length >> 8)};
  bytes.insert(bytes.end(), body.begin(), body.end());
  return bytes;
}

Bytes text(std::string_view s) { return Bytes(s.begin(), s.end()); }
Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The table shows what follows these codes in a body: number hides five bytes, ink takes one
// parameter, at takes two, and enter shows nothing.
constexpr uint8_t number = 14, ink = 16, at = 22, enter = 13;
constexpr uint8_t kwGoTo = 236, kwThen = 203, kwPrint = 245, kwGreaterEqual = 200;

struct ListCase {
  const char* name;
  Bytes program;
  std::string text;
  uint16_t end;  // the position after the line
};

class ListBasicLineTest : public ::testing::TestWithParam<ListCase> {
 protected:
  std::vector<uint8_t> buffer = std::vector<uint8_t>(dataBufferSize, 0);
  // The file points into buffer, so buffer must stay declared before it and must not be resized.
  LoadedFile file{{}, buffer.data(), 0};
};

TEST_P(ListBasicLineTest, ListsTheLine) {
  const ListCase& c = GetParam();
  std::copy(c.program.begin(), c.program.end(), buffer.begin());
  uint16_t position = 0;
  EXPECT_EQ(listBasicLine(file, position), c.text);
  EXPECT_EQ(position, c.end);
}

// The marker and its five hidden bytes, which hold the value 10 in the Spectrum's small integer
// form. They follow the visible digits and must not be listed.
const Bytes hidden10 = {number, 0, 0, 10, 0, 0};

// The number is right-aligned in 6 columns with a blank after it, 7 characters in all.
// ExampleLine20 has a body of 1 + 2 + 6 + 1 = 10 bytes, so the position ends at 4 + 10. The text
// stops at 255 characters while the position still passes the whole body: 300 letters list as 248
// but end at 304. After 246 letters, 253 characters are used and just the blank and P of PRINT
// fit.
INSTANTIATE_TEST_SUITE_P(
    Bytes, ListBasicLineTest,
    ::testing::Values(
        ListCase{"NumberZero", line(0, {enter}), "     0 ", 5},
        ListCase{"NumberTen", line(10, {enter}), "    10 ", 5},
        ListCase{"NumberMax", line(65535, {enter}), " 65535 ", 5},
        ListCase{"ExampleLine20", line(20, Bytes{kwGoTo} + text("10") + hidden10 + Bytes{enter}),
                 "    20  GO TO 10", 4 + 10},
        // A line lists its body and nothing more; the next line starts right after it,
        // also when the body is empty or a code's hidden bytes would run past its end.
        ListCase{"EmptyBodyListsNothing", line(10, text("AB"), 0), "    10 ", 4},
        ListCase{"NumberMarkerNearTheEnd", line(10, text("1") + Bytes{number, 0}) + text("XYZW"), "    10 1", 4 + 3},
        ListCase{"PositionCodeAtTheEnd", line(10, text("1") + Bytes{at}) + text("XYZW"), "    10 1", 4 + 2},
        ListCase{"ColourParameterIsNotALetter", line(10, Bytes{ink, 'A', 'B', enter}), "    10 B", 8},
        ListCase{"PositionParametersAreNotLetters", line(10, Bytes{at, 'A', 'B', 'C', enter}), "    10 C", 9},
        ListCase{"KeywordsInARowHaveTwoBlanks", line(10, Bytes{'1', kwThen, kwPrint, '"', 'x', '"', enter}),
                 "    10 1 THEN  PRINT \"x\"", 11},
        ListCase{"KeywordAfterTheNumberField", line(10, Bytes{kwPrint, enter}), "    10  PRINT ", 6},
        ListCase{"GreaterOrEqualIsWrittenEqualsFirst", line(1, Bytes{'a', kwGreaterEqual, 'b', enter}),
                 "     1 a => b", 8},
        ListCase{"HighCharactersPassThrough", line(1, Bytes{96, 127, 128, 143, 144, 163, 164, enter}),
                 "     1 \x60\x7F\x80\x8F\x90\xA3\xA4", 12},
        ListCase{"OtherControlCodesShowNothing", line(1, Bytes{0, 1, 13, 15, 24, 31, 'x', enter}), "     1 x", 12},
        ListCase{"CutAt255", line(10, Bytes(300, 'A')), "    10 " + std::string(248, 'A'), 304},
        ListCase{"KeywordCutAt255", line(10, Bytes(246, 'A') + Bytes{kwPrint, 'B'}),
                 "    10 " + std::string(246, 'A') + " P", 252}),
    [](const auto& info) { return std::string(info.param.name); });

// Codes 165 and 255 are the two ends of the keyword range; 164 still passes through as a character
// in the table above. Each program is 5 bytes long, so it fully overwrites the one before.
TEST(ListBasicLine, KeywordTableEnds) {
  std::vector<uint8_t> buffer(dataBufferSize, 0);
  LoadedFile file{{}, buffer.data(), 0};
  const std::pair<uint8_t, const char*> spot[] = {{165, " RND "},    {170, " SCREEN$ "}, {199, " <= "},
                                                  {201, " <> "},     {206, " DEF FN "},  {211, " OPEN# "},
                                                  {212, " CLOSE# "}, {237, " GO SUB "},  {255, " COPY "}};
  for (auto [code, keyword] : spot) {
    Bytes program = line(1, {code});
    std::copy(program.begin(), program.end(), buffer.begin());
    uint16_t position = 0;
    EXPECT_EQ(listBasicLine(file, position), std::string("     1 ") + keyword) << int(code);
  }
}

// Length fields that run past the buffer read zeros there and never wrap the position.
TEST(ListBasicLine, StaysInsideTheBuffer) {
  std::vector<uint8_t> buffer(dataBufferSize, 0);
  LoadedFile file{{}, buffer.data(), 0};
  // The position after a line is start + 4 + length, held at 65,535. From 65,527 the four header
  // bytes are the last in the buffer; from 65,529 the length reads as 0 and the end is 65,533.
  const struct {
    uint16_t at;
    Bytes bytes;
    std::string text;
    uint16_t end;
  } cases[] = {
      {65527, {0, 10, 0xFF, 0xFF}, "    10 ", 65535},  // body runs 65,535 bytes past the end
      {65529, {0, 10}, "    10 ", 65533},              // length field past the end reads as 0
      {65533, {}, "     0 ", 65535},                  // the whole line past the end
      {0, {0, 0, 0xFC, 0xFF}, "     0 ", 65535},      // 4 + 65,532 would wrap to 0
  };
  for (const auto& c : cases) {
    // Bytes of the case before would otherwise be read where this one expects zeros.
    std::fill(buffer.begin(), buffer.end(), 0);
    std::copy(c.bytes.begin(), c.bytes.end(), buffer.begin() + c.at);
    uint16_t position = c.at;
    EXPECT_EQ(listBasicLine(file, position), c.text) << c.at;
    EXPECT_EQ(position, c.end) << c.at;
  }
}

}  // namespace
