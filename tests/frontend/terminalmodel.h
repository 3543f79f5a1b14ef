#pragma once
// A tiny terminal for the renderer's output: it understands exactly the bytes the
// renderer may send (cursor position, relative cursor moves, CR, LF, BS, tabs and tab
// stops, SGR colours, UTF-8 text) and fails the test on anything else, so that replaying the output shows what
// a real terminal would show.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace frontend_test {

struct ModelCell {
  char32_t glyph = U' ';
  std::string foreground = "?";  // the SGR parameter that set it, "?" before any
  std::string background = "?";
};

class TerminalModel {
 public:
  static constexpr int columns = 80, rows = 25;
  std::vector<ModelCell> cells = std::vector<ModelCell>(columns * rows);
  int row = 0, column = 0;
  std::string foreground = "?", background = "?";
  std::vector<bool> tabStops = defaultTabStops();

  static std::vector<bool> defaultTabStops() {
    std::vector<bool> stops(columns);
    for (int x = 8; x < columns; x += 8) stops[x] = true;
    return stops;
  }

  void apply(std::string_view bytes) {
    size_t i = 0;
    while (i < bytes.size()) {
      auto b = static_cast<uint8_t>(bytes[i]);
      if (b == 0x1B) {
        ASSERT_LT(i + 1, bytes.size());
        if (bytes[i + 1] == 'H') {  // a tab stop at the cursor
          tabStops[column] = true;
          i += 2;
          continue;
        }
        ASSERT_EQ(bytes[i + 1], '[') << "only CSI sequences and tab stops are expected";
        size_t end = i + 2;
        while (end < bytes.size() && (bytes[end] < 0x40 || bytes[end] > 0x7E)) ++end;
        ASSERT_LT(end, bytes.size());
        csi(bytes.substr(i + 2, end - i - 2), bytes[end]);
        i = end + 1;
      } else if (b == '\r') {
        column = 0;
        ++i;
      } else if (b == '\n') {  // output processing is off: a line feed keeps the column
        ++row;
        ++i;
      } else if (b == '\t') {  // to the next tab stop, else the last column
        while (column < columns - 1 && !tabStops[++column]) {
        }
        ++i;
      } else if (b == '\b') {
        if (column > 0) --column;
        ++i;
      } else {
        ASSERT_GE(b, 0x20) << "a raw control byte reached the terminal";
        int length = b < 0x80 ? 1 : b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : 2;
        char32_t c = length == 1 ? b : b & (0x3F >> (length - 1));
        for (int k = 1; k < length; ++k) c = (c << 6) | (static_cast<uint8_t>(bytes[i + k]) & 0x3F);
        put(c);
        i += length;
      }
    }
  }

 private:
  void put(char32_t c) {
    ASSERT_GE(row, 0);
    ASSERT_LT(row, rows);
    ASSERT_GE(column, 0);
    ASSERT_LT(column, columns) << "written past the last column";
    cells[row * columns + column] = {c, foreground, background};
    if (column < columns - 1) ++column;  // autowrap is off: the cursor stays in the last column
  }

  static std::vector<std::string> split(std::string_view params) {
    std::vector<std::string> parts(1);
    for (char c : params) {
      if (c == ';')
        parts.emplace_back();
      else
        parts.back().push_back(c);
    }
    return parts;
  }

  void csi(std::string_view params, char final) {
    std::vector<std::string> p = split(params);
    if (final == 'H') {
      row = p[0].empty() ? 0 : std::stoi(p[0]) - 1;
      column = p.size() < 2 || p[1].empty() ? 0 : std::stoi(p[1]) - 1;
    } else if (final == 'C' || final == 'D' || final == 'B' || final == 'A') {
      int count = p[0].empty() ? 1 : std::stoi(p[0]);
      if (final == 'A') row -= count;
      if (final == 'B') row += count;
      if (final == 'C') column += count;
      if (final == 'D') column -= count;
      ASSERT_GE(row, 0) << "moved above the first row";
      ASSERT_GE(column, 0) << "moved left of the first column";
      if (column > columns - 1) column = columns - 1;  // a cursor-forward stops at the margin
    } else if (final == 'g') {
      if (p[0] == "3")
        tabStops.assign(columns, false);
      else
        tabStops[column] = false;
    } else if (final == 'm') {
      for (size_t k = 0; k < p.size(); ++k) {
        int code = std::stoi(p[k]);
        std::string value = p[k];
        if (code == 38 || code == 48) {  // 38;5;n or 38;2;r;g;b
          size_t count = p[k + 1] == "5" ? 2 : 4;
          for (size_t n = 1; n <= count; ++n) value += ";" + p[k + n];
          k += count;
        }
        bool isBackground = code == 48 || (code >= 40 && code <= 47) || (code >= 100 && code <= 107);
        (isBackground ? background : foreground) = value;
      }
    } else {
      FAIL() << "unexpected CSI final " << final;
    }
  }
};

}  // namespace frontend_test
