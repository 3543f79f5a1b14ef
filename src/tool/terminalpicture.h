#pragma once
// A Spectrum picture (pictureWidth x pictureHeight entries of spectrumPalette) for a
// terminal: coloured half blocks, a sixel image or a kitty image, in a box of cells.
#include <cstdint>
#include <string>
#include <vector>

namespace tool {

// The cells a picture takes at most columns wide and rows high, its shape kept on cells
// twice as high as they are wide; 0 and 0 when not even one fits.
struct CellBox {
  int columns = 0;
  int rows = 0;
};
CellBox pictureBox(int columns, int rows);

// One string per row of the box: upper half blocks in 24-bit colour, ended by a colour reset.
std::vector<std::string> halfBlockRows(const std::vector<uint8_t>& pixels, CellBox box);
// A kitty graphics image of the picture shown over the box, the cursor left below it.
std::string kittyImage(const std::vector<uint8_t>& pixels, CellBox box);
// A sixel image of the picture scaled to the box on cells cellWidth x cellHeight pixels.
std::string sixelImage(const std::vector<uint8_t>& pixels, CellBox box, int cellWidth, int cellHeight);

}  // namespace tool
