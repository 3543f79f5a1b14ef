/*
 * Copies text front to back, deciding ASCII byte by byte and passing anything higher to the UTF-8
 * decoder, whose zero result escapes one byte before decoding resumes at the next.
 */
#include "frontend/printable.h"

#include <cstddef>
#include <cstdint>

namespace frontend {

namespace {

void appendEscaped(uint8_t byte, std::string& out) {
  constexpr char digits[] = "0123456789ABCDEF";
  out += "\\x";
  out += digits[byte >> 4];
  out += digits[byte & 0x0F];
}

}  // namespace

size_t utf8Length(std::string_view text, char32_t& codePoint) {
  auto byte = [&](size_t i) { return static_cast<uint8_t>(text[i]); };
  // The lead is read before any size check, so text must not be empty.
  uint8_t lead = byte(0);
  size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
  // ASCII also gives 0 here, so callers handle it first.
  if (length == 0 || lead > 0xF4 || text.size() < length) return 0;
  // Keeps the lead's payload bits: E2 82 AC starts as 2, then becomes 0x82 and 0x20AC.
  codePoint = lead & (0x7F >> length);
  for (size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return 0;
    codePoint = (codePoint << 6) | (byte(i) & 0x3F);
  }
  // Indexed by length; C0 80 decodes to 0, below 0x80, and is refused as overlong.
  constexpr char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (codePoint < smallest[length] || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) return 0;
  return length;
}

std::string printable(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    auto byte = static_cast<uint8_t>(text[i]);
    if (byte < 0x80) {
      if (byte < 0x20 || byte == 0x7F)
        appendEscaped(byte, out);
      else
        out += static_cast<char>(byte);
      ++i;
      continue;
    }
    char32_t codePoint = 0;
    size_t length = utf8Length(text.substr(i), codePoint);
    // C2 9B decodes to 0x9B, so both bytes are escaped.
    if (length == 0 || codePoint < 0xA0) {
      // Not UTF-8, or a C1 control (CSI among them): every byte escaped.
      size_t end = length == 0 ? i + 1 : i + length;
      for (; i < end; ++i) appendEscaped(static_cast<uint8_t>(text[i]), out);
      continue;
    }
    out.append(text.substr(i, length));
    i += length;
  }
  return out;
}

}  // namespace frontend
