#pragma once
// A command line split into words as a POSIX shell splits it, without running a shell:
// blanks separate words, '...' is taken as it stands, "..." keeps blanks and lets a
// backslash escape only $ ` " \ and a newline, and a backslash outside quotes takes the
// next character as it is. Nothing is expanded: $VAR, ~, * and ; are plain characters.
#include <string>
#include <string_view>
#include <vector>

namespace frontend {

struct CommandWords {
  std::vector<std::string> words;
  std::string error;  // an unclosed quote or a trailing backslash; empty when good
};

CommandWords splitCommandWords(std::string_view line);

}  // namespace frontend
