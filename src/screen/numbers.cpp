/*
 * Builds number texts from digit tables. Hex words are joined from bytes and bytes from digits, so
 * their widths are fixed at four and two, while decimals get no padding.
 */
#include "screen/numbers.h"

namespace {
constexpr char decimalDigits[] = "0123456789";
constexpr char hexDigits[] = "0123456789ABCDEF";
}  // namespace

std::string decimalText(int64_t value) {
  // No caller passes a negative value; one would show with a leading minus.
  uint64_t rest = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  std::string text;
  // Runs once even for zero, which gives "0" and not an empty text.
  do {
    text.insert(text.begin(), decimalDigits[rest % 10]);
    rest /= 10;
  } while (rest != 0);
  if (value < 0) text.insert(text.begin(), '-');
  return text;
}

std::string hexDigit(uint8_t value) { return std::string(1, hexDigits[value & 0x0F]); }

std::string hexByte(uint8_t value) { return hexDigit(value / 16) + hexDigit(value % 16); }

std::string hexWord(uint16_t value) {
  return hexByte(static_cast<uint8_t>(value / 256)) + hexByte(static_cast<uint8_t>(value % 256));
}
