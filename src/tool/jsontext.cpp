#include "tool/jsontext.h"

#include <algorithm>
#include <cstdio>

#include "frontend/printable.h"

namespace tool {

namespace {

// A byte that a JSON string holds as it is, whatever text it is part of.
bool plainByte(unsigned char b) { return b >= 0x20 && b < 0x7F && b != '"' && b != '\\'; }

}  // namespace

void JsonText::grow(size_t count) { block_.resize(std::max({block_.size() * 2, used_ + count, size_t{4096}})); }

void JsonText::string(std::string_view text) {
  raw('"');
  for (size_t i = 0; i < text.size();) {
    // The plain run up to the next byte that needs a look, in one copy.
    size_t run = i;
    while (run < text.size() && plainByte(static_cast<unsigned char>(text[run]))) ++run;
    raw(text.substr(i, run - i));
    if (run == text.size()) break;
    i = run;
    char c = text[i];
    auto b = static_cast<unsigned char>(c);
    char32_t codePoint = 0;
    size_t length = b >= 0x80 ? frontend::utf8Length(text.substr(i), codePoint) : 0;
    if (c == '"' || c == '\\') {
      raw('\\');
      raw(c);
    } else if (length > 0 && codePoint >= 0xA0) {
      // UTF-8 text (a host path) stays as it is.
      raw(text.substr(i, length));
      i += length - 1;
    } else {
      // Control characters, C1 ones too, escaped; a byte that is not UTF-8 as the code
      // point of its value (the exact bytes of a path are then in "fileBytes").
      char hex[8];
      int n = std::snprintf(hex, sizeof hex, "\\u%04x", length > 0 ? static_cast<unsigned>(codePoint) : b);
      raw(std::string_view(hex, static_cast<size_t>(n)));
      if (length > 0) i += length - 1;
    }
    ++i;
  }
  raw('"');
}

void JsonText::bytesArray(std::string_view bytes) {
  // At most four characters a byte: three digits and a comma.
  char* at = room(2 + 4 * bytes.size());
  char* start = at;
  *at++ = '[';
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (i) *at++ = ',';
    at = std::to_chars(at, at + 3, static_cast<unsigned char>(bytes[i])).ptr;
  }
  *at++ = ']';
  used_ += static_cast<size_t>(at - start);
}

}  // namespace tool
