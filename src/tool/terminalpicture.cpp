/*
 * Draws a Spectrum picture for a terminal in three ways, within a box of cells such as pictureBox
 * works out. halfBlockRows averages the pixels behind each half cell, kittyImage sends a PNG and
 * leaves the scaling to the terminal, and sixelImage scales the pixels itself and codes them
 * colour by colour. kittyImage gives an empty string when the PNG cannot be made, sixelImage when
 * the image would have no size.
 */
#include "tool/terminalpicture.h"

#include <algorithm>
#include <array>

#include "tool/containerscreen.h"
#include "tool/png.h"
#include "viewers/screenviewer.h"

namespace tool {

namespace {

using Rgb = std::array<uint8_t, 3>;

Rgb colourOf(uint8_t entry) {
  const uint8_t* dac = spectrumPalette[entry & 15];
  // Widens 0 to 63 into 0 to 255, rounded to the nearest: 63 gives 255 and 32 gives 130.
  auto eight = [](uint8_t six) { return static_cast<uint8_t>((six * 255 + 31) / 63); };
  return {eight(dac[0]), eight(dac[1]), eight(dac[2])};
}

// The mean colour of the picture's pixels in [x0, x1) x [y0, y1).
Rgb meanColour(const std::vector<uint8_t>& pixels, int x0, int x1, int y0, int y1) {
  unsigned sum[3] = {0, 0, 0};
  unsigned count = 0;
  // At least one row and one column are read, so count is not zero when the box has more cells
  // than the picture has pixels.
  for (int y = y0; y < std::max(y1, y0 + 1); ++y)
    for (int x = x0; x < std::max(x1, x0 + 1); ++x) {
      Rgb c = colourOf(pixels[static_cast<size_t>(y) * pictureWidth + x]);
      for (int k = 0; k < 3; ++k) sum[k] += c[k];
      ++count;
    }
  return {static_cast<uint8_t>(sum[0] / count), static_cast<uint8_t>(sum[1] / count),
          static_cast<uint8_t>(sum[2] / count)};
}

std::string colourCode(int layer, Rgb c) {
  return "\x1b[" + std::to_string(layer) + ";2;" + std::to_string(c[0]) + ";" + std::to_string(c[1]) + ";" +
         std::to_string(c[2]) + "m";
}

std::string base64(const std::vector<uint8_t>& bytes) {
  static const char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  for (size_t i = 0; i < bytes.size(); i += 3) {
    uint32_t n = uint32_t{bytes[i]} << 16;
    if (i + 1 < bytes.size()) n |= uint32_t{bytes[i + 1]} << 8;
    if (i + 2 < bytes.size()) n |= bytes[i + 2];
    out += digits[(n >> 18) & 63];
    out += digits[(n >> 12) & 63];
    // A last group of one byte ends in "==", one of two bytes in "=".
    out += i + 1 < bytes.size() ? digits[(n >> 6) & 63] : '=';
    out += i + 2 < bytes.size() ? digits[n & 63] : '=';
  }
  return out;
}

}  // namespace

CellBox pictureBox(int columns, int rows) {
  // 256 x 192 pixels on cells of 1 x 2: 8 columns for every 3 rows.
  int width = std::min(columns, rows * 8 / 3);
  // 80 columns by 24 rows give a width of min(80, 64) = 64 and a height of 24. A width of 2 gives
  // height 0, so the box is empty.
  int height = width * 3 / 8;
  if (width < 1 || height < 1) return {};
  return {width, height};
}

std::vector<std::string> halfBlockRows(const std::vector<uint8_t>& pixels, CellBox box) {
  std::vector<std::string> rows;
  for (int row = 0; row < box.rows; ++row) {
    std::string line;
    int y0 = row * pictureHeight / box.rows;
    // The middle of the row in pixels: with 24 rows, row 0 covers 0 to 8 and splits at 4.
    int ym = (2 * row + 1) * pictureHeight / (2 * box.rows);
    int y1 = (row + 1) * pictureHeight / box.rows;
    // A colour is sent only where it changes: a row of a picture stays short for a pipe.
    Rgb lastTop{}, lastBottom{};
    for (int column = 0; column < box.columns; ++column) {
      int x0 = column * pictureWidth / box.columns;
      int x1 = (column + 1) * pictureWidth / box.columns;
      Rgb top = meanColour(pixels, x0, x1, y0, ym);
      Rgb bottom = meanColour(pixels, x0, x1, ym, y1);
      // Column 0 sends both colours whatever lastTop and lastBottom hold, since the reset ending
      // the previous row cleared them.
      if (column == 0 || top != lastTop) line += colourCode(38, top);
      if (column == 0 || bottom != lastBottom) line += colourCode(48, bottom);
      // The upper half block shows the foreground as the top half and leaves the background as the
      // bottom half.
      line += "\u2580";
      lastTop = top;
      lastBottom = bottom;
    }
    rows.push_back(line + "\x1b[0m");
  }
  return rows;
}

std::string kittyImage(const std::vector<uint8_t>& pixels, CellBox box) {
  std::vector<uint8_t> png;
  if (!paletteImagePng(pixels, pictureWidth, pictureHeight, 1, spectrumPalette, png)) return {};
  std::string data = base64(png);
  constexpr size_t chunk = 4096;
  std::string out;
  for (size_t at = 0; at < data.size(); at += chunk) {
    bool first = at == 0;
    // 10,000 characters go as 4096, 4096 and 1808, with m=1, 1 and 0. The size and format keys go
    // with the first chunk.
    bool more = at + chunk < data.size();
    out += "\x1b_G";
    if (first)
      out += "a=T,f=100,q=2,c=" + std::to_string(box.columns) + ",r=" + std::to_string(box.rows) + ",";
    out += std::string("m=") + (more ? "1" : "0") + ";" + data.substr(at, chunk) + "\x1b\\";
  }
  return out + "\n";
}

std::string sixelImage(const std::vector<uint8_t>& pixels, CellBox box, int cellWidth, int cellHeight) {
  int width = box.columns * cellWidth;
  int height = std::min(box.rows * cellHeight, width * pictureHeight / pictureWidth);
  // Sixel rows come in bands of six: the picture stays inside its rows.
  height -= height % 6;
  // A height under six has been cut to 0 by now, so such a small box gives an empty string.
  if (width < 1 || height < 1) return {};
  std::vector<uint8_t> scaled = scaledPicture(pixels, width, height);
  std::string out = "\x1bP0;1;0q\"1;1;" + std::to_string(width) + ";" + std::to_string(height);
  for (int entry = 0; entry < 16; ++entry) {
    Rgb c = colourOf(static_cast<uint8_t>(entry));
    // Sixel colours are percentages, so 255 becomes 100 and 130 becomes 50.
    out += "#" + std::to_string(entry) + ";2;" + std::to_string(c[0] * 100 / 255) + ";" +
           std::to_string(c[1] * 100 / 255) + ";" + std::to_string(c[2] * 100 / 255);
  }
  for (int band = 0; band < height; band += 6) {
    bool firstColour = true;
    // A band is drawn once for every colour in it: "$" goes back to the band's left edge for the
    // next colour, "-" moves to the next band.
    for (int entry = 0; entry < 16; ++entry) {
      std::string runs;
      bool used = false;
      char last = 0;
      int count = 0;
      auto flush = [&] {
        if (count == 0) return;
        // "!4~" is shorter than "~~~~", but a run of three gains nothing from the repeat form.
        runs += count > 3 ? "!" + std::to_string(count) + last : std::string(static_cast<size_t>(count), last);
      };
      for (int x = 0; x < width; ++x) {
        int bits = 0;
        for (int k = 0; k < 6; ++k)
          if (scaled[static_cast<size_t>(band + k) * width + x] == entry) bits |= 1 << k;
        used |= bits != 0;
        // The top pixel is the lowest bit, so the characters run from "?" (no pixel) to "~" (all
        // six).
        char sixel = static_cast<char>(63 + bits);
        if (sixel != last) {
          flush();
          last = sixel;
          count = 0;
        }
        ++count;
      }
      if (!used) continue;
      // The last run is still pending when the row ends.
      flush();
      out += (firstColour ? "#" : "$#") + std::to_string(entry) + runs;
      firstColour = false;
    }
    out += "-";
  }
  return out + "\x1b\\\n";
}

}  // namespace tool
