// The tool's basic, hex and scr against the panels' viewers themselves: the BASIC viewer's
// and the hex viewer's F2 files, and the screen viewer's picture.
#include <gtest/gtest.h>
#include <png.h>

#include <cstring>

#include "screen/keys.h"
#include "support/zximages.h"
#include "tool/toolrun.h"
#include "viewers/basicviewer.h"
#include "viewers/hexviewer.h"
#include "viewers/screenviewer.h"
#include "viewers/viewertest.h"

namespace {

using namespace std::string_view_literals;
using namespace tooltest;
using testing_support::readFile;

class ToolAsViewers : public viewer_test::ViewerTest {
 protected:
  ToolDir dir;
  // A Hobeta file's header and sectors, loaded as the image panel loads a file, and the file
  // in the tool's directory.
  void loadHobeta(const std::string& bytes) {
    FileHeader header;
    std::memcpy(&header, bytes.data(), sizeof header);
    loadFile(header, bytes.substr(17));
    dir.file("file.hob", bytes);
  }
  // The file F2 writes under the name typed (its extension given by the viewer).
  template <typename Viewer>
  std::string writtenByF2(Viewer viewer, const std::string& file) {
    pressExtended(scanF2);
    type(file.substr(0, file.find('.')));
    press(keyEnter);
    press(keyEsc);
    runToEnd(viewer);
    std::string written = readFile(drive / file);
    std::filesystem::remove(drive / file);
    return written;
  }
};

// A program of numbers in both forms, strings, a REM of control and graphics bytes, and
// variables after it.
std::string builtProgram() {
  using testing_support::basicLine;
  std::string program = basicLine(10, "\xFD" "32767\x0E\x00\x00\xFF\x7F\x00:\xF9\xC0" "23296\x0D"sv) +
                        basicLine(20, "\xF5\"hello \x7F\x60\"';\xC2(65)\x0D") +
                        basicLine(30, "\xEA\x10\x02\x80\x8F\x90 tail\x0D") + basicLine(9999, "\xEC" "10\x0D");
  testing_support::ZxFile file = testing_support::basicFile("prog", program);
  file.data.replace(program.size(), 6, "\x61\x00\x00\x01\x00\x00", 6);  // a = 1
  return testing_support::hobetaOf(file);
}

TEST_F(ToolAsViewers, BasicIsTheExportOfTheBasicViewer) {
  loadHobeta(builtProgram());
  std::string exported = writtenByF2(viewBasicProgram, "prog.zxb");
  EXPECT_NE(exported.find("CLEAR 32767"), std::string::npos) << exported;
  EXPECT_TRUE(dir.run({"basic", "file.hob"}).out == exported);
}

TEST_F(ToolAsViewers, BasicOfRealProgramsIsTheExportOfTheBasicViewer) {
  REQUIRE_FIXTURES();
  for (const char* program : {"hobeta/UMT2_3.$B", "hobeta/machined.$b", "hobeta/unreal_cfg_boot.$b"}) {
    SCOPED_TRACE(program);
    loadHobeta(readFile(testing_support::fixturesDir() / program));
    std::string exported = writtenByF2(viewBasicProgram, "prog.zxb");
    EXPECT_TRUE(dir.run({"basic", "file.hob"}).out == exported);
  }
}

TEST_F(ToolAsViewers, HexIsTheDumpFileOfTheHexViewer) {
  for (const std::string& file : {testing_support::hobetaOf({"m11", 'C', 32768, 9216, 36}), builtProgram()}) {
    loadHobeta(file);
    std::string dump = writtenByF2(viewHexDump, "dump.txt");
    EXPECT_TRUE(dir.run({"hex", "file.hob"}).out == dump);
  }
}

// Every attribute, over pixels of both kinds, in the picture's every third.
std::string everyAttribute() {
  std::string screen(6912, '\0');
  for (size_t i = 0; i < 6144; ++i) screen[i] = static_cast<char>(i % 5 == 0 ? 0xF0 : 0x3C ^ (i & 0xFF));
  for (size_t cell = 0; cell < 768; ++cell) screen[6144 + cell] = static_cast<char>(cell * 7 % 256);
  return screen;
}

TEST_F(ToolAsViewers, ScrHasTheColoursOfTheScreenViewer) {
  for (const std::string& bytes : {everyAttribute(), testing_support::screenBytes()}) {
    loadFile(viewer_test::makeHeader("Screen$", 'C', 16384, static_cast<uint16_t>(bytes.size())), bytes);
    runUntilIdle(viewScreen);  // the picture stays in the graphics memory, the palette in the DAC
    dir.file("pic.scr", bytes);
    ASSERT_EQ(dir.run({"scr", "pic.scr", "-o", "pic.png"}).exitCode, 0);

    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&image, (dir / "pic.png").c_str()));
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr));
    ASSERT_EQ(image.width, 256u);
    ASSERT_EQ(image.height, 192u);

    auto eightBit = [](uint8_t sixBit) { return (sixBit * 255 + 31) / 63; };
    int differing = 0;
    for (int y = 0; y < 192; ++y)
      for (int x = 0; x < 256; ++x) {
        // The viewer draws the picture at (32, 4) of the 320x200 screen.
        platform::Rgb shown = machine.video.dacEntry(machine.video.graphics[(4 + y) * platform::graphicsWidth + 32 + x]);
        const uint8_t* written = rgb.data() + (y * 256 + x) * 3;
        if (written[0] != eightBit(shown.r) || written[1] != eightBit(shown.g) || written[2] != eightBit(shown.b))
          ++differing;
      }
    EXPECT_EQ(differing, 0);
  }
}

}  // namespace
