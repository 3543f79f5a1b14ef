/*
 * Saves the shown screen under a common number: characters and attributes from one captured frame,
 * plus the picture in mode 13h. writeSnapshot tries each file even after another has failed and
 * reports success only when all were written.
 */
#include "frontend/headless/snapshot.h"

#include <png.h>

#include <cstdio>
#include <fstream>

#include "frontend/cp437.h"

namespace frontend {

std::string snapshotText(const TextFrame& frame) {
  std::string out;
  for (int row = 0; row < platform::screenRows; ++row) {
    for (int x = 0; x < platform::screenColumns; ++x)
      appendCp437AsUtf8(out, frame.characters[row * platform::screenColumns + x]);
    out.push_back('\n');
  }
  return out;
}

std::string snapshotAttributes(const TextFrame& frame) {
  static constexpr char digits[] = "0123456789ABCDEF";
  std::string out;
  for (int row = 0; row < platform::screenRows; ++row) {
    for (int x = 0; x < platform::screenColumns; ++x) {
      uint8_t a = frame.attributes[row * platform::screenColumns + x];
      // The high half goes first, so attribute 1Fh reads "1F".
      out.push_back(digits[a >> 4]);
      out.push_back(digits[a & 15]);
    }
    out.push_back('\n');
  }
  return out;
}

namespace {

bool writeFile(const std::filesystem::path& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // A failed open or write leaves the stream in a failed state, so this one test covers opening,
  // writing and flushing.
  return static_cast<bool>(out.flush());
}

std::filesystem::path numbered(const std::filesystem::path& dir, int n, const char* extension) {
  // Just fits the largest int: ten digits, ".attr" and the terminator make 16.
  char name[16];
  std::snprintf(name, sizeof name, "%04d%s", n, extension);
  return dir / name;
}

}  // namespace

bool writePicturePng(const std::filesystem::path& file, const platform::Video& video) {
  // Made before setjmp, so that a jump back from libpng skips no destructor.
  std::vector<uint8_t> pixels = graphicsPixels(video, 3);
  FILE* out = std::fopen(file.c_str(), "wb");
  if (out == nullptr) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  // When either structure cannot be created info stays null; the writing is skipped and the
  // cleanup below still runs.
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // Volatile because a local changed after setjmp has a defined value after the jump only then.
  volatile bool ok = false;
  // libpng reports errors by a longjmp back here, through C frames only.
  if (info != nullptr && setjmp(png_jmpbuf(png)) == 0) {
    png_init_io(png, out);
    png_set_IHDR(png, info, platform::graphicsWidth, platform::graphicsHeight, 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < platform::graphicsHeight; ++y)
      png_write_row(png, pixels.data() + static_cast<size_t>(y) * platform::graphicsWidth * 3);
    png_write_end(png, nullptr);
    ok = true;
  }
  png_destroy_write_struct(&png, info ? &info : nullptr);
  // fclose stands first so that the file is closed on failure too, and so that an error in writing
  // out the last buffered bytes counts.
  return std::fclose(out) == 0 && ok;
}

bool writeSnapshot(const std::filesystem::path& dir, int n, const platform::Video& video) {
  TextFrame frame = captureTextFrame(video);
  bool ok = writeFile(numbered(dir, n, ".txt"), snapshotText(frame));
  // The call stands left of && so that it runs even when the file before it failed.
  ok = writeFile(numbered(dir, n, ".attr"), snapshotAttributes(frame)) && ok;
  if (video.mode() == 0x13) ok = writePicturePng(numbered(dir, n, ".png"), video) && ok;
  return ok;
}

}  // namespace frontend
