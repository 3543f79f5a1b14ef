#pragma once
// Code page 437 as the screen shows it, and the way back for typed characters. Every
// byte of text memory reaches a terminal or a snapshot through this one table.
#include <cstdint>
#include <string>
#include <string_view>

namespace frontend {

// The Unicode character shown for a code page 437 byte. All 256 are distinct and
// printable: 00h is a figure space, the control codes are their glyphs (01h is U+263A,
// 1Bh is U+2190), 7Fh is U+2302 and FFh a no-break space.
char32_t cp437ToUnicode(uint8_t code);

// Appends the UTF-8 form of one code page 437 byte, or of each byte of a string.
void appendCp437AsUtf8(std::string& out, uint8_t code);
std::string cp437ToUtf8(std::string_view cp437);

// The code page 437 byte a typed Unicode character stands for, or -1. Only printable
// ASCII and the upper half (80h..FFh) count: a glyph of the control range must not
// turn into a control key.
int cp437FromTypedUnicode(char32_t character);

// Appends a Unicode character as UTF-8.
void appendUtf8(std::string& out, char32_t character);

}  // namespace frontend
