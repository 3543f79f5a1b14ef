/*
 * Encodes a palette picture as a PNG in memory through libpng, whose write callback appends the
 * output to the caller's vector, so no file is opened here.
 */
#include "tool/png.h"

#include <png.h>

namespace tool {

namespace {

void appendBytes(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

// Given explicitly because libpng's default flush would treat the io pointer as a FILE, and here
// it is a vector.
void noFlush(png_structp) {}

// Scales 0..63 to 0..255, rounding to nearest: 32 gives (8160 + 31) / 63 = 130, and 63 gives 255.
uint8_t eightBit(uint8_t sixBit) { return static_cast<uint8_t>((sixBit * 255 + 31) / 63); }

}  // namespace

bool paletteImagePng(const std::vector<uint8_t>& pixels, int width, int height, int scale, const Palette16& palette,
                     std::vector<uint8_t>& png) {
  png_structp writer = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (writer == nullptr) return false;
  png_infop info = png_create_info_struct(writer);
  // libpng reports an error in a later call by jumping back here, which ends in false; png may
  // then hold part of a file.
  if (info == nullptr || setjmp(png_jmpbuf(writer))) {
    png_destroy_write_struct(&writer, info == nullptr ? nullptr : &info);
    return false;
  }
  png.clear();
  png_set_write_fn(writer, &png, appendBytes, noFlush);
  png_uint_32 w = static_cast<png_uint_32>(width * scale);
  png_uint_32 h = static_cast<png_uint_32>(height * scale);
  png_set_IHDR(writer, info, w, h, 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_color colours[16];
  for (int i = 0; i < 16; ++i) colours[i] = {eightBit(palette[i][0]), eightBit(palette[i][1]), eightBit(palette[i][2])};
  png_set_PLTE(writer, info, colours, 16);
  png_write_info(writer, info);
  std::vector<uint8_t> row(w);
  // With scale 2, pixel 3 fills row bytes 6 and 7, and the finished row is written twice.
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x)
      for (int k = 0; k < scale; ++k) row[static_cast<size_t>(x * scale + k)] = pixels[static_cast<size_t>(y * width + x)];
    for (int k = 0; k < scale; ++k) png_write_row(writer, row.data());
  }
  png_write_end(writer, nullptr);
  png_destroy_write_struct(&writer, &info);
  return true;
}

}  // namespace tool
