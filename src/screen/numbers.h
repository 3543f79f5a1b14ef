#pragma once
// Number texts: plain decimal, and upper-case hexadecimal digits, bytes and words.
#include <cstdint>
#include <string>

std::string decimalText(int64_t value);
std::string hexDigit(uint8_t value);
std::string hexByte(uint8_t value);
std::string hexWord(uint16_t value);
