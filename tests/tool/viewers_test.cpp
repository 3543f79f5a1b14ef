// The tool's basic, hex and scr against the panels' viewers themselves: the BASIC viewer's
// and the hex viewer's F2 files, and the screen viewer's picture.
#include <gtest/gtest.h>
#include <png.h>

#include <cstring>

#include "screen/keys.h"
#include "tool/toolrun.h"
#include "viewers/basicviewer.h"
#include "viewers/hexviewer.h"
#include "viewers/screenviewer.h"
#include "viewers/viewertest.h"

namespace {

using namespace tooltest;
using testing_support::readFile;

class ToolAsViewers : public viewer_test::ViewerTest {
 protected:
  ToolDir dir;
  // The fixture's Hobeta header and sectors, loaded as the image panel loads a file.
  void loadHobeta(const std::string& relative) {
    std::string bytes = readFile(testing_support::fixturesDir() / relative);
    FileHeader header;
    std::memcpy(&header, bytes.data(), sizeof header);
    loadFile(header, bytes.substr(17));
    dir.fixture(relative, "file.hob");
  }
  // The file F2 writes under the name typed (its extension given by the viewer).
  template <typename Viewer>
  std::string writtenByF2(Viewer viewer, const std::string& file) {
    pressExtended(scanF2);
    type(file.substr(0, file.find('.')));
    press(keyEnter);
    press(keyEsc);
    runToEnd(viewer);
    return readFile(drive / file);
  }
};

TEST_F(ToolAsViewers, BasicIsTheExportOfTheBasicViewer) {
  REQUIRE_FIXTURES();
  for (const char* program : {"hobeta/UMT2_3.$B", "hobeta/machined.$b", "hobeta/unreal_cfg_boot.$b"}) {
    SCOPED_TRACE(program);
    loadHobeta(program);
    std::string exported = writtenByF2(viewBasicProgram, "prog.zxb");
    EXPECT_TRUE(dir.run({"basic", "file.hob"}).out == exported);
  }
}

TEST_F(ToolAsViewers, HexIsTheDumpFileOfTheHexViewer) {
  REQUIRE_FIXTURES();
  for (const char* file : {"hobeta/m11.$C", "hobeta/UMT2_3.$B"}) {
    SCOPED_TRACE(file);
    loadHobeta(file);
    std::string dump = writtenByF2(viewHexDump, "dump.txt");
    EXPECT_TRUE(dir.run({"hex", "file.hob"}).out == dump);
  }
}

TEST_F(ToolAsViewers, ScrHasTheColoursOfTheScreenViewer) {
  REQUIRE_FIXTURES();
  for (const char* screen : {"scr/flagUK.scr", "scr/saboteur2.scr", "scr/NMI_HELP.SCR"}) {
    SCOPED_TRACE(screen);
    std::string bytes = readFile(testing_support::fixturesDir() / screen);
    loadFile(viewer_test::makeHeader("Screen$", 'C', 16384, static_cast<uint16_t>(bytes.size())), bytes);
    runUntilIdle(viewScreen);  // the picture stays in the graphics memory, the palette in the DAC
    dir.fixture(screen, "pic.scr");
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
