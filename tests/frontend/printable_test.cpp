/*
 * Compares what printable returns for control bytes and for whole and broken UTF-8.
 */
#include "frontend/printable.h"

#include <gtest/gtest.h>

namespace {

// Escaping goes byte by byte: a stray C3h is escaped while the '(' after it stays. Literals are
// split where the next character, such as c or 3, would extend the hex escape.
TEST(Printable, EscapesWhatATerminalWouldActOn) {
  struct Case {
    std::string text;
    const char* shown;
  } cases[] = {
      {"C:=/tmp/zx games", "C:=/tmp/zx games"},
      {"F1\x1b[2J\a", "F1\\x1B[2J\\x07"},
      {"a\nb\rc\td\x7f", "a\\x0Ab\\x0Dc\\x09d\\x7F"},
      {"Sp\xc3\xa9" "ctrum \xe2\x98\xba", "Sp\xc3\xa9" "ctrum \xe2\x98\xba"},  // UTF-8 stays
      {"\xc2\x9b" "31m", "\\xC2\\x9B31m"},                                    // C1 CSI as UTF-8
      {"\x9b" "31m", "\\x9B31m"},                                             // C1 CSI as a byte
      {"\xc3(\xe2\x98", "\\xC3(\\xE2\\x98"},                                  // broken sequences
      {"\xc0\xaf \xed\xa0\x80", "\\xC0\\xAF \\xED\\xA0\\x80"},                // overlong, surrogate
  };
  for (const Case& c : cases) EXPECT_EQ(frontend::printable(c.text), c.shown) << c.shown;
}

}  // namespace
