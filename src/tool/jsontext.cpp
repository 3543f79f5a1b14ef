#include "tool/jsontext.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <utility>

#include "frontend/printable.h"

namespace tool {

namespace {

// A byte that a JSON string holds as it is, whatever text it is part of.
bool plainByte(unsigned char b) { return b >= 0x20 && b < 0x7F && b != '"' && b != '\\'; }

// Each byte's value in digits and a comma, with the count of the digits last: the byte
// arrays are most of a listing's numbers.
struct ByteText {
  char text[4];
  uint8_t digits;
};
constexpr auto byteTexts = [] {
  std::array<ByteText, 256> texts{};
  for (unsigned value = 0; value < 256; ++value) {
    ByteText& t = texts[value];
    t.digits = value < 10 ? 1 : value < 100 ? 2 : 3;
    for (unsigned k = t.digits, v = value; k-- > 0; v /= 10) t.text[k] = static_cast<char>('0' + v % 10);
    t.text[t.digits] = ',';
  }
  return texts;
}();

}  // namespace

void JsonText::grow(size_t count) {
  capacity_ = std::max({capacity_ * 2, used_ + count, size_t{4096}});
  auto larger = std::make_unique_for_overwrite<char[]>(capacity_);
  if (used_ > 0) std::memcpy(larger.get(), block_.get(), used_);
  block_ = std::move(larger);
}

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

char* JsonText::putBytesArray(char* at, std::string_view bytes) {
  // Each byte's digits are copied with the comma after them, and the last comma made the ']'.
  *at++ = '[';
  for (char byte : bytes) {
    const ByteText& t = byteTexts[static_cast<unsigned char>(byte)];
    std::memcpy(at, t.text, sizeof t.text);
    at += t.digits + 1;
  }
  if (bytes.empty()) *at++ = ']';
  else at[-1] = ']';
  return at;
}

}  // namespace tool
