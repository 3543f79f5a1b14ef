// basic, hex and scr: the viewers' listing, dump and picture as files.
#include <gtest/gtest.h>
#include <png.h>

#include "support/testmachine.h"
#include "support/zximages.h"
#include "tool/toolrun.h"
#include "tool/tooltest.h"

namespace {

using namespace std::string_view_literals;
using namespace tooltest;
using testing_support::readFile;
using testing_support::writeFile;

// Reads back what basic, hex and scr produce and compares it with exact lines, bytes or pixels.
// The listing and dump tests work on the text itself, in CP437 unless utf8 is asked for. The
// picture tests turn a PNG into rows of RGB through decode, which hands back a Png of width 0 when
// the file cannot be read, so the width is checked before a row is touched. countOf moves on by
// one character after a match and serves to count line ends.
size_t countOf(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST(ToolBasic, Cp437WithCrLfOrUtf8WithLf) {
  ToolDir dir;
  // A tape of five files, one of them a program.
  using testing_support::basicLine;
  // The sv suffix keeps the zero bytes, at which a plain literal would end. They belong to the
  // number's hidden form after 0x0E: 00 00 FF 7F 00 is 32767, low byte first.
  dir.file("LIFE.TAP",
           testing_support::tapOf({{"Lifeguard", 0, 10,
                                    basicLine(10, "\xFD" "32767\x0E\x00\x00\xFF\x7F\x00\x0D"sv) +
                                        basicLine(20, "\xEF\"\"\xAF\x0D") + basicLine(30, "\xF9\xC0" "32768\x0D")},
                                   {"lifecode", 3, 32768, std::string(900, '\x3C')},
                                   {"screen", 3, 16384, testing_support::screenBytes()},
                                   {"data", 3, 40000, std::string(300, '\x11')},
                                   {"more", 3, 50000, std::string(20, '\x22')}}));
  ToolResult cp437 = dir.run({"basic", "LIFE.TAP"});  // the one program of the tape
  ToolResult utf8 = dir.run({"basic", "LIFE.TAP", "Lifeguard", "--encoding", "utf8"});
  ASSERT_EQ(cp437.exitCode, 0) << cp437.err;
  ASSERT_EQ(utf8.exitCode, 0) << utf8.err;
  EXPECT_EQ(cp437.out.rfind(";\xB0\xB1\xB2\xDB Velmora \xDB\xB2\xB1\xB0 Version 1.1 Basic view\r\n", 0), 0u);
  EXPECT_EQ(utf8.out.rfind(";\u2591\u2592\u2593\u2588 Velmora \u2588\u2593\u2592\u2591 Version 1.1 Basic view\n", 0), 0u);
  // Equal counts show that the encodings differ in how a line ends, not in how many lines there
  // are.
  EXPECT_EQ(countOf(cp437.out, "\r\n"), countOf(utf8.out, "\n"));
  EXPECT_EQ(countOf(utf8.out, "\r"), 0u);
  // The number appears once: the 0x0E and the five bytes after it are left out of the listing.
  EXPECT_NE(cp437.out.find("    10  CLEAR 32767\r\n"), std::string::npos);

  ASSERT_EQ(dir.run({"basic", "LIFE.TAP", "-o", "life.zxb"}).exitCode, 0);
  EXPECT_EQ(readFile(dir / "life.zxb"), cp437.out);
  EXPECT_EQ(dir.run({"basic", "LIFE.TAP", "nosuch"}).exitCode, 1);
  EXPECT_EQ(dir.run({"hex", "LIFE.TAP"}).exitCode, 2);  // five files and no NAME
}

TEST(ToolHex, TheFramedDumpOfTheFile) {
  ToolDir dir;
  // 20 bytes make a full row of 16 and one of 4. The start 0x8000 is the heading's 32768 and the
  // first row's address.
  writeFile(dir / "d.trd", text(trdOf({{"data    ", 'C', 0x8000, 20, 1}})));
  ToolResult r = dir.run({"hex", "d.trd", "data"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  std::vector<std::string> lines;
  for (size_t at = 0; at < r.out.size();) {
    size_t end = r.out.find("\r\n", at);
    // Stops the test if the last line lacks its CR LF; npos + 2 would wrap round to 1 and the loop
    // would not end.
    ASSERT_NE(end, std::string::npos);
    lines.push_back(r.out.substr(at, end - at));
    at = end + 2;
  }
  ASSERT_EQ(lines.size(), 3u + 2u + 1u);  // frame, heading, columns; two rows of 16; closing line
  EXPECT_EQ(lines[1], "\xB3 Name: data       Type: C   Start: 32768   Length:    20                      \xB3");
  EXPECT_EQ(lines[3].substr(0, 14), "\xB3 0008000 \xB3 01");
  // A CP437 character is one byte, so 80 bytes are 80 columns, frame included.
  for (const std::string& line : lines) EXPECT_EQ(line.size(), 80u);
}

struct Png {
  png_uint_32 width = 0, height = 0;
  std::vector<std::vector<uint8_t>> rows;  // RGB
};

Png decode(const std::string& path) {
  Png out;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return out;
  // Set before PNG_IMAGE_SIZE, which works from the format: three bytes a pixel, whatever the file
  // itself stores.
  image.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) return out;
  out.width = image.width;
  out.height = image.height;
  for (png_uint_32 y = 0; y < image.height; ++y)
    out.rows.emplace_back(pixels.begin() + y * image.width * 3, pixels.begin() + (y + 1) * image.width * 3);
  return out;
}

TEST(ToolScr, TheViewersColoursAtTheScale) {
  ToolDir dir;
  // One cell: the top-left pixel set, FLASH with BRIGHT red ink on white paper.
  std::string screen(6912, '\0');
  screen[0] = '\x80';
  // Flash, bright, paper 7 and ink 2 add up to 0xFA, the attribute of the first cell. --flash 1
  // shows the other phase, with ink and paper exchanged.
  screen[6144] = static_cast<char>(0x80 | 0x40 | (7 << 3) | 2);
  writeFile(dir / "one.scr", screen);
  struct Case {
    std::vector<std::string> options;
    png_uint_32 size;
    std::vector<uint8_t> set, clear;  // the colours of pixel 0 and pixel 1
  } cases[] = {
      {{}, 256, {255, 85, 85}, {255, 255, 255}},
      {{"--scale", "3"}, 768, {255, 85, 85}, {255, 255, 255}},
      {{"--flash", "1"}, 256, {255, 255, 255}, {255, 85, 85}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"scr", "one.scr", "-o", "one.png"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    ToolResult r = dir.run(args);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    Png png = decode((dir / "one.png").string());
    // An ASSERT, since a PNG that failed to decode has no rows to index below.
    ASSERT_EQ(png.width, c.size);
    ASSERT_EQ(png.height, c.size * 3 / 4);
    int scale = static_cast<int>(c.size / 256);
    std::vector<uint8_t> first(png.rows[0].begin(), png.rows[0].begin() + 3);
    // The far corner of the square drawn for pixel 0: at scale 3 that is row 2, bytes 6 to 8.
    // Pixel 1 then starts at byte 9 of row 0.
    std::vector<uint8_t> last(png.rows[scale - 1].begin() + (scale - 1) * 3, png.rows[scale - 1].begin() + scale * 3);
    std::vector<uint8_t> next(png.rows[0].begin() + scale * 3, png.rows[0].begin() + scale * 3 + 3);
    EXPECT_EQ(first, c.set);
    EXPECT_EQ(last, c.set);
    EXPECT_EQ(next, c.clear);
  }
  EXPECT_EQ(dir.run({"scr", "one.scr", "-o", "x.png", "--scale", "9"}).exitCode, 2);
  EXPECT_FALSE(std::filesystem::exists(dir / "x.png"));
}

TEST(ToolScr, SnapshotScreensOfEachVersion) {
  REQUIRE_FIXTURES();
  ToolDir dir;
  for (const char* snap : {"z80/p48k.z80", "z80/p128.z80", "z80/pplus2a40.z80", "z80/tape_48.z80"}) {
    SCOPED_TRACE(snap);
    std::string name = dir.fixture(snap).filename().string();
    ToolResult r = dir.run({"scr", name, "-o", name + ".png"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(decode((dir / (name + ".png")).string()).width, 256u);
  }
  dir.fixture("z80/truncated_v1.z80");
  EXPECT_EQ(dir.run({"scr", "truncated_v1.z80", "-o", "t.png"}).exitCode, 3);
  EXPECT_FALSE(std::filesystem::exists(dir / "t.png"));
}

TEST(ToolScr, HeadedScreensAndShadowScreensDrawTheScreenTheyHold) {
  REQUIRE_FIXTURES();
  ToolDir dir;
  std::string flag = readFile(dir.fixture("scr/flagUK.scr"));
  // A screen saved by +3DOS: its 128-byte header, then the screen.
  std::string u3 = readFile(dir.fixture("scr/u3.SCR"));
  writeFile(dir / "bare.scr", u3.substr(128));
  // A 128K SNA showing its shadow screen, bank 7: the last of the banks after the 48K.
  std::string sna(27 + 3 * 16384, '\0');
  // After the 48K come two bytes of PC, the value of port 7FFD and a TR-DOS flag. Bit 3 of 0x08
  // selects the shadow screen and the low bits page in bank 0, so banks 1, 3, 4 and 6 follow as
  // zeros, then bank 7 with the picture, padded to 16384 bytes.
  sna += std::string("\0\0\x08\0", 4) + std::string(4 * 16384, '\0') + flag + std::string(16384 - flag.size(), '\0');
  writeFile(dir / "shadow.sna", sna);
  struct Case {
    const char* file;
    const char* same;
  } cases[] = {{"u3.SCR", "bare.scr"}, {"shadow.sna", "flagUK.scr"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    // An ASSERT, because both rows reuse a.png and b.png: after a failed run the pictures of the
    // row before could be compared instead.
    ASSERT_EQ(dir.run({"scr", c.file, "-o", "a.png"}).exitCode, 0);
    ASSERT_EQ(dir.run({"scr", c.same, "-o", "b.png"}).exitCode, 0);
    EXPECT_TRUE(readFile(dir / "a.png") == readFile(dir / "b.png"));
  }
}

}  // namespace
