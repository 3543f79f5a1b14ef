/*
 * Checks the number formatting: decimal text has no padding and a minus sign where needed, hex
 * text is in capitals with a fixed width.
 */
#include "screen/numbers.h"

#include <gtest/gtest.h>

namespace {

TEST(NumbersTest, DecimalText) {
  // INT32_MIN is the hard case, as its magnitude does not fit in an int32_t.
  const std::pair<int32_t, std::string> cases[] = {
      {0, "0"}, {7, "7"}, {10, "10"}, {6912, "6912"}, {655360, "655360"}, {2147483647, "2147483647"},
      {-42, "-42"}, {INT32_MIN, "-2147483648"},
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(decimalText(value), text) << value;
}

TEST(NumbersTest, HexTexts) {
  EXPECT_EQ(hexDigit(0), "0");
  EXPECT_EQ(hexDigit(9), "9");
  EXPECT_EQ(hexDigit(15), "F");
  const std::pair<uint8_t, std::string> bytes[] = {{0, "00"}, {10, "0A"}, {0x7F, "7F"}, {0xFF, "FF"}};
  // A uint8_t would be printed as a character in the failure text, hence int.
  for (const auto& [value, text] : bytes) EXPECT_EQ(hexByte(value), text) << int{value};
  const std::pair<uint16_t, std::string> words[] = {{0, "0000"}, {16384, "4000"}, {0x00AB, "00AB"}, {0xFFFF, "FFFF"}};
  for (const auto& [value, text] : words) EXPECT_EQ(hexWord(value), text) << value;
}

}  // namespace
