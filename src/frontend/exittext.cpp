/*
 * Joins the converted lines into one string, then writes and flushes it, so the text is handed on
 * before a caller exits.
 */
#include "frontend/exittext.h"

#include <cstdio>
#include <string>

#include "frontend/cp437.h"

namespace frontend {

void printExitText(const platform::Machine& machine) {
  std::string text;
  for (const auto& line : machine.exitText()) {
    text += cp437ToUtf8(line.characters);
    text.push_back('\n');
  }
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
}

}  // namespace frontend
