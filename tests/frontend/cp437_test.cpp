/*
 * Walks code page 437 in both directions: from code to Unicode and UTF-8 for display, and from a
 * typed character back to its code.
 */
#include "frontend/cp437.h"

#include <gtest/gtest.h>

#include <set>

namespace {

TEST(Cp437, AllCodesAreDistinctPrintableCharacters) {
  std::set<char32_t> seen;
  for (int code = 0; code < 256; ++code) {
    char32_t c = frontend::cp437ToUnicode(static_cast<uint8_t>(code));
    // A failed insert means two codes share a character, and the way back could then return only
    // one of them.
    EXPECT_TRUE(seen.insert(c).second) << "code " << code << " repeats U+" << std::hex << static_cast<uint32_t>(c);
    EXPECT_FALSE(c < 0x20 || (c >= 0x7F && c < 0xA0)) << "code " << code << " is a control character";
    EXPECT_FALSE(c >= 0xD800 && c < 0xE000) << "code " << code;
  }
}

TEST(Cp437, KnownGlyphs) {
  struct Case {
    uint8_t code;
    const char* utf8;
  } cases[] = {
      {0x00, "\u2007"}, {0x01, "\u263A"}, {0x1B, "\u2190"}, {0x1A, "\u2192"}, {0x20, " "},
      {0x41, "A"},      {0x7E, "~"},      {0x7F, "\u2302"}, {0x80, "\u00C7"}, {0xB3, "\u2502"},
      {0xC9, "\u2554"}, {0xCD, "\u2550"}, {0xDB, "\u2588"}, {0xE1, "\u00DF"}, {0xFB, "\u221A"},
      {0xFF, "\u00A0"},
  };
  for (const Case& c : cases) EXPECT_EQ(frontend::cp437ToUtf8(std::string(1, static_cast<char>(c.code))), c.utf8);
}

TEST(Cp437, TypedCharactersComeBackForTheUpperHalfAndAsciiOnly) {
  for (int code = 0; code < 256; ++code) {
    int back = frontend::cp437FromTypedUnicode(frontend::cp437ToUnicode(static_cast<uint8_t>(code)));
    // Codes below 0x20 and 0x7F have glyphs but cannot be typed: 0x01 shows as U+263A, which comes
    // back as -1.
    bool typeable = (code >= 0x20 && code < 0x7F) || code >= 0x80;
    EXPECT_EQ(back, typeable ? code : -1) << "code " << code;
  }
  EXPECT_EQ(frontend::cp437FromTypedUnicode(U'\u20AC'), -1);
}

}  // namespace
