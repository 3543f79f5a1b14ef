/*
 * Translates between code page 437 and Unicode through two glyph tables, with printable ASCII
 * passing unchanged between them. cp437ToUnicode picks the glyph, and the UTF-8 form of all 256
 * results is worked out on first use and then copied by the append functions. The way back
 * searches the upper table alone, so it is no full inverse: the glyphs of 00h..1Fh and 7Fh give
 * -1.
 */
#include "frontend/cp437.h"

#include <array>

namespace frontend {

namespace {

constexpr char32_t lowerGlyphs[32] = {
    0x2007, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,  // 00h..07h
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,  // 08h..0Fh
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,  // 10h..17h
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,  // 18h..1Fh
};

// Indexed by the code less 80h: E1h reads entry 61h, which is U+00DF.
constexpr char32_t upperGlyphs[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80h
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90h
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0h
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // B0h
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // C0h
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // D0h
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // E0h
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // F0h
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

// Appends a Unicode character as UTF-8.
void appendUtf8(std::string& out, char32_t c) {
  // The lead byte's high bits tell how many bytes follow, and each of those carries six bits.
  // U+2591 takes the three-byte branch and becomes E2h 96h 91h.
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

// The UTF-8 bytes of every code, built once: rendering looks a glyph up per cell.
struct Utf8Table {
  // Four bytes hold the longest UTF-8 form. The entries have no terminator, so length must be used
  // with them.
  std::array<std::array<char, 4>, 256> bytes{};
  std::array<uint8_t, 256> length{};
  Utf8Table() {
    for (int code = 0; code < 256; ++code) {
      std::string s;
      appendUtf8(s, cp437ToUnicode(static_cast<uint8_t>(code)));
      length[code] = static_cast<uint8_t>(s.size());
      for (size_t i = 0; i < s.size(); ++i) bytes[code][i] = s[i];
    }
  }
};

const Utf8Table& utf8Table() {
  static const Utf8Table table;
  return table;
}

}  // namespace

char32_t cp437ToUnicode(uint8_t code) {
  if (code < 0x20) return lowerGlyphs[code];
  // 7Fh lies between the two tables, so its glyph is given here.
  if (code == 0x7F) return 0x2302;
  if (code >= 0x80) return upperGlyphs[code - 0x80];
  return code;
}

void appendCp437AsUtf8(std::string& out, uint8_t code) {
  const Utf8Table& table = utf8Table();
  out.append(table.bytes[code].data(), table.length[code]);
}

std::string cp437ToUtf8(std::string_view cp437) {
  std::string out;
  // A lower bound, as each code gives at least one byte; other than ASCII it takes two or three,
  // and the string grows as needed.
  out.reserve(cp437.size());
  for (char c : cp437) appendCp437AsUtf8(out, static_cast<uint8_t>(c));
  return out;
}

int cp437FromTypedUnicode(char32_t character) {
  if (character >= 0x20 && character < 0x7F) return static_cast<int>(character);
  // The position found is the code less 80h: U+00E9 stands at index 2 and gives 82h.
  for (int i = 0; i < 128; ++i)
    if (upperGlyphs[i] == character) return 0x80 + i;
  return -1;
}

}  // namespace frontend
