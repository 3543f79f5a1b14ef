/*
 * Sets up a Video through its memory and ports, then checks what a snapshot of it holds. Two tests
 * look at the text and attribute strings made from a captured frame, one moves the display start
 * through the CRT registers, and the last writes numbered files and decodes the PNG with libpng to
 * compare single pixels.
 */
#include "frontend/headless/snapshot.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

// Binary mode keeps every byte, so the size of the result is the size of the file.
std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The process id keeps test processes running at the same time apart. The destructor also runs
// when a failed ASSERT returns early from the test.
struct ScratchDir {
  fs::path path = fs::temp_directory_path() / ("velmora-snapshot-" + std::to_string(::getpid()));
  ScratchDir() { fs::create_directories(path); }
  ~ScratchDir() { fs::remove_all(path); }
};

TEST(Snapshot, TextIsTheShownScreenAsUtf8Lines) {
  platform::Video video;
  const std::string row0 = "\xC9\xCD Velmora \x1B\x01";
  // Characters sit at even offsets and their attributes at the odd ones after them.
  for (size_t i = 0; i < row0.size(); ++i) video.text[i * 2] = static_cast<uint8_t>(row0[i]);
  video.text[(24 * 80 + 79) * 2] = 'Z';
  std::string text = frontend::snapshotText(frontend::captureTextFrame(video));
  std::istringstream lines(text);
  std::string line;
  int count = 0;
  while (std::getline(lines, line)) ++count;
  EXPECT_EQ(count, 25);
  EXPECT_EQ(text.back(), '\n');
  // row0 is 13 characters: two line glyphs, a space, the 7 letters, a space and two control codes.
  // The other 67 cells come out as spaces.
  EXPECT_EQ(text.substr(0, text.find('\n')),
            "\u2554\u2550 Velmora \u2190\u263A" + std::string(80 - 13, ' '));
  EXPECT_EQ(text.substr(text.size() - 3), " Z\n");
}

TEST(Snapshot, AttributesAreUpperCaseHexRows) {
  platform::Video video;
  video.text[1] = 0x1F;
  video.text[3] = 0xAB;
  std::string attr = frontend::snapshotAttributes(frontend::captureTextFrame(video));
  // 80 cells of two hex digits and a newline make 161 bytes a row. The third cell was not written
  // and shows the initial 07.
  ASSERT_EQ(attr.size(), 25u * 161u);
  EXPECT_EQ(attr.substr(0, 6), "1FAB07");
  for (int row = 0; row < 25; ++row) EXPECT_EQ(attr[row * 161 + 160], '\n');
}

TEST(Snapshot, DisplayStartMovesTheShownScreenAndPastTheEndIsBlank) {
  platform::Video video;
  video.text[80 * 2] = 'R';  // row 1 of memory
  // The start address counts cells, not bytes, so 80 in its low byte moves the screen down one
  // row.
  video.outPort(platform::crtIndexPort, 0x0D);
  video.outPort(platform::crtDataPort, 80);
  std::string text = frontend::snapshotText(frontend::captureTextFrame(video));
  EXPECT_EQ(text[0], 'R');
  // The last page but a few rows: the rows past the end of text memory show blanks.
  video.text.fill('#');
  // Half the memory size is its number of cells, so only five rows, 400 cells, are left to show
  // from here. The address is split over registers 0Ch (high byte) and 0Dh (low byte).
  int start = platform::textMemorySize / 2 - 80 * 5;
  video.outPort(platform::crtIndexPort, 0x0C);
  video.outPort(platform::crtDataPort, static_cast<uint8_t>(start >> 8));
  video.outPort(platform::crtIndexPort, 0x0D);
  video.outPort(platform::crtDataPort, static_cast<uint8_t>(start & 0xFF));
  frontend::TextFrame frame = frontend::captureTextFrame(video);
  EXPECT_EQ(frame.characters[5 * 80 - 1], '#');
  EXPECT_EQ(frame.characters[5 * 80], ' ');
  EXPECT_EQ(frame.attributes[5 * 80], 0x07);
}

TEST(Snapshot, FilesAreNumberedAndThePictureComesInMode13h) {
  ScratchDir dir;
  platform::Video video;
  ASSERT_TRUE(frontend::writeSnapshot(dir.path, 1, video));
  EXPECT_TRUE(fs::exists(dir.path / "0001.txt"));
  EXPECT_TRUE(fs::exists(dir.path / "0001.attr"));
  EXPECT_FALSE(fs::exists(dir.path / "0001.png"));

  video.setMode(0x13);
  video.graphics[0] = 15;            // white: 3Fh in every component
  video.graphics[319 + 199 * 320] = 1;  // blue: 2Ah
  ASSERT_TRUE(frontend::writeSnapshot(dir.path, 12, video));
  EXPECT_EQ(slurp(dir.path / "0012.txt").size(), slurp(dir.path / "0001.txt").size());

  FILE* f = std::fopen((dir.path / "0012.png").c_str(), "rb");
  ASSERT_NE(f, nullptr);
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_init_io(png, f);
  // No transformation is applied, so the rows keep the stored layout of three bytes a pixel.
  png_read_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
  EXPECT_EQ(png_get_image_width(png, info), 320u);
  EXPECT_EQ(png_get_image_height(png, info), 200u);
  EXPECT_EQ(png_get_color_type(png, info), PNG_COLOR_TYPE_RGB);
  EXPECT_EQ(png_get_bit_depth(png, info), 8);
  png_bytepp rows = png_get_rows(png, info);
  EXPECT_EQ(rows[0][0], 255);
  EXPECT_EQ(rows[0][3], 0);
  EXPECT_EQ(rows[199][319 * 3 + 2], 170);  // 2Ah * 255 / 63, rounded
  EXPECT_EQ(rows[199][319 * 3 + 0], 0);
  // The rows belong to the info struct, so they must be checked before this frees them.
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(f);
}

}  // namespace
