#pragma once
// The user's text made safe to print on a terminal, for the program's own error lines.
#include <string>
#include <string_view>

namespace frontend {

// UTF-8 text stays as it is; control bytes (C0, DEL and the C1 controls), and bytes that
// are not UTF-8, become \xNN, so that no byte of the user's text acts on the terminal.
std::string printable(std::string_view text);
// Length of the well-formed UTF-8 sequence at the start of text (shortest form, no
// surrogates, at most U+10FFFF) with its code point, or 0 when there is none.
size_t utf8Length(std::string_view text, char32_t& codePoint);

}  // namespace frontend
