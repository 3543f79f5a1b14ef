/*
 * Runs the screen viewer with keys queued beforehand and compares the resulting graphics memory,
 * pixel by pixel, with a picture that expectedPixel works out on its own. A test loads a buffer,
 * queues its keys and then starts the viewer, so the picture compared is the one after the last
 * key. The fixture's data member is the source of the expected picture and must match the bytes
 * the viewer draws from. The last tests reach the viewer through screenCommand, which loads the
 * file itself; those that expect a picture set data afterwards.
 */
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "frontend/headless/snapshot.h"
#include "screen/keys.h"
#include "viewers/screenviewer.h"
#include "picture.h"
#include "viewertest.h"
#include "support/testnames.h"
#include "support/zximages.h"

namespace {

namespace fs = std::filesystem;
using namespace viewer_test;
using testing_support::readFile;

// The pixels where the screen differs from the expected picture (at most a few reported).
std::string pictureDifferences(const platform::Video& video, const std::vector<uint8_t>& data, bool ownColours,
                               int offset) {
  // An empty report means the pictures agree, which is why the tests compare it with "".
  std::string report;
  int count = 0;
  for (int y = 0; y < platform::graphicsHeight; ++y)
    for (int x = 0; x < platform::graphicsWidth; ++x) {
      uint8_t shown = video.graphics[y * platform::graphicsWidth + x];
      uint8_t expected = expectedPixel(data, ownColours, offset, x, y);
      // The count goes up at every mismatch, also past the five that are spelled out: 8 wrong
      // pixels give five lines and then "8 pixels differ".
      if (shown != expected && count++ < 5)
        report += "(" + std::to_string(x) + "," + std::to_string(y) + "): " + std::to_string(shown) + " not " +
                  std::to_string(expected) + "\n";
    }
  if (count > 5) report += std::to_string(count) + " pixels differ\n";
  return report;
}

// The fixed seed makes the bytes the same on every run, so a failure can be repeated.
std::vector<uint8_t> randomBytes(size_t count, unsigned seed) {
  std::mt19937 random(seed);
  std::vector<uint8_t> bytes(count);
  for (auto& b : bytes) b = static_cast<uint8_t>(random());
  return bytes;
}

std::vector<uint8_t> asBytes(const std::string& s) { return {s.begin(), s.end()}; }

class ScreenViewerTest : public ViewerTest {
 protected:
  std::vector<uint8_t> data;  // the whole data buffer as loaded

  // The length goes into the header as given and need not match the number of bytes: a test can
  // claim 0 or 65535 for the same 6,913 bytes. The buffer is filled up with zeros to its full
  // size, so that data covers whatever offset the keys lead to.
  void loadPicture(std::vector<uint8_t> bytes, uint16_t length) {
    data = std::move(bytes);
    data.resize(dataBufferSize, 0);
    loadFile(makeHeader("pic", 'C', 16384, length), data);
  }
  std::string differences(bool ownColours, int offset) const {
    return pictureDifferences(machine.video, data, ownColours, offset);
  }
  void pressAll(uint8_t scan, int times) {
    for (int i = 0; i < times; ++i) pressExtended(scan);
  }
  bool dacHolds(const Palette16& palette) const {
    for (int i = 0; i < 16; ++i) {
      platform::Rgb c = machine.video.dacEntry(i);
      if (c.r != palette[i][0] || c.g != palette[i][1] || c.b != palette[i][2]) return false;
    }
    return true;
  }
};

TEST_F(ScreenViewerTest, DrawsAScreenInItsOwnColours) {
  loadPicture(randomBytes(6912, 1), 6912);
  runUntilIdle(viewScreen);
  EXPECT_EQ(machine.video.mode(), 0x13);
  EXPECT_EQ(differences(true, 0), "");
  EXPECT_TRUE(dacHolds(spectrumPalette));
}

TEST_F(ScreenViewerTest, UpAtTheStartDrawsTheSamePicture) {
  loadPicture(randomBytes(6912, 2), 6912);
  pressExtended(scanUp);
  runUntilIdle(viewScreen);
  EXPECT_EQ(differences(true, 0), "");
}

TEST_F(ScreenViewerTest, BrightAttributeUsesTheUpperEntries) {
  // AAh is 10101010 in binary, so ink and paper alternate, beginning with ink at the left of each
  // byte.
  std::vector<uint8_t> bytes(6144, 0xAA);
  // 47h sets the bright bit and ink 7: bright adds 8, giving entry 8 + 7 = 15 for ink and 8 + 0 =
  // 8 for paper.
  bytes.resize(6912, 0x47);  // BRIGHT, PAPER 0, INK 7
  loadPicture(bytes, 6912);
  runUntilIdle(viewScreen);
  const auto& g = machine.video.graphics;
  // The 256x192 picture is centred in 320x200: (320 - 256) / 2 = 32 columns and (200 - 192) / 2 =
  // 4 rows of frame lie before it.
  EXPECT_EQ(g[4 * 320 + 32], 15);  // the first pixel is ink: bright white
  EXPECT_EQ(g[4 * 320 + 33], 8);   // the next is paper: bright black
  // The last row is 4 + 191 = 195 and the last column 32 + 255 = 287, so column 286 is ink and 287
  // is paper.
  EXPECT_EQ(g[195 * 320 + 286], 15);
  EXPECT_EQ(g[195 * 320 + 287], 8);
  EXPECT_EQ(g[0], cyanFrame);
  EXPECT_EQ(differences(true, 0), "");
}

// Any length but 6,912 is a bare bitmap: ink 8 (dark grey) on paper 14 (bright yellow).
class BareBitmapTest : public ScreenViewerTest, public ::testing::WithParamInterface<uint16_t> {};

TEST_P(BareBitmapTest, DrawsDarkGreyOnBrightYellow) {
  // The bytes stay the same for all the lengths, so the colours can depend on the header's length
  // alone.
  loadPicture(randomBytes(6913, 3), GetParam());
  runUntilIdle(viewScreen);
  EXPECT_EQ(differences(false, 0), "");
  std::array<int, 256> used{};
  for (int y = 4; y < 196; ++y)
    for (int x = 32; x < 288; ++x) ++used[machine.video.graphics[y * 320 + x]];
  // The sum covers all 49,152 pixels of the picture, so no third entry appears inside the frame;
  // the two checks below rule out a plain fill.
  EXPECT_EQ(used[8] + used[14], 256 * 192);
  EXPECT_GT(used[8], 0);
  EXPECT_GT(used[14], 0);
}

INSTANTIATE_TEST_SUITE_P(Lengths, BareBitmapTest, ::testing::Values(6144, 6913, 6911, 0, 65535),
                         [](const auto& info) { return "Length" + std::to_string(info.param); });

// The offset keys and their limits: where the picture starts after the keys.
struct OffsetCase {
  // Becomes part of the test's name, so it must be unique and hold just letters, digits or
  // underscores.
  const char* name;
  std::vector<std::pair<uint8_t, int>> keys;  // scan code, times
  int offset;
};

class OffsetKeyTest : public ScreenViewerTest, public ::testing::WithParamInterface<OffsetCase> {};

TEST_P(OffsetKeyTest, SlidesThePicture) {
  // Random bytes fill the whole buffer; with zeros behind the first 6,912, far offsets would give
  // the same picture and a wrong one would pass.
  loadPicture(randomBytes(dataBufferSize, 4), 6912);
  for (auto [scan, times] : GetParam().keys) pressAll(scan, times);
  runUntilIdle(viewScreen);
  EXPECT_EQ(differences(true, GetParam().offset), "");
}

// A step that would pass 58619 is refused whole, not shortened. 3663 pages reach 58608, and 11
// lines more reach 58619. From 3662 * 16 + 11 = 58603 a page lands exactly on the limit, but from
// 58604 it would give 58620, so the offset stays. PgUp likewise does nothing below 16.
INSTANTIATE_TEST_SUITE_P(
    Keys, OffsetKeyTest,
    ::testing::Values(OffsetCase{"UpAtZero", {{scanUp, 1}}, 0}, OffsetCase{"Down", {{scanDown, 1}}, 1},
                      OffsetCase{"DownUp", {{scanDown, 1}, {scanUp, 1}}, 0}, OffsetCase{"PgDn", {{scanPgDn, 1}}, 16},
                      OffsetCase{"PgUpBelow16Stays", {{scanDown, 15}, {scanPgUp, 1}}, 15},
                      OffsetCase{"PgUpFrom16", {{scanDown, 16}, {scanPgUp, 1}}, 0},
                      OffsetCase{"DownToTheLimit", {{scanPgDn, 3663}, {scanDown, 11}}, 58619},
                      OffsetCase{"DownAtTheLimit", {{scanPgDn, 3663}, {scanDown, 12}}, 58619},
                      OffsetCase{"PgDnAtTheLimit", {{scanPgDn, 3663}, {scanDown, 11}, {scanPgDn, 1}}, 58619},
                      OffsetCase{"PgDnOntoTheLimit", {{scanPgDn, 3662}, {scanDown, 11}, {scanPgDn, 1}}, 58619},
                      OffsetCase{"PgDnFrom58604", {{scanPgDn, 3662}, {scanDown, 12}, {scanPgDn, 1}}, 58604},
                      OffsetCase{"PgDnFrom58608", {{scanPgDn, 3664}}, 58608}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScreenViewerTest, CharacterKeysDoNotMove) {
  loadPicture(randomBytes(dataBufferSize, 5), 6912);
  // Taken for offset keys, these would end at 1 + 1 + 16 - 16 = 2, so the mistake would show in
  // the picture.
  type("PPQI");  // the codes of Down, Down, PgDn, PgUp as characters
  runUntilIdle(viewScreen);
  EXPECT_EQ(differences(true, 0), "");
}

// Esc closes the viewer from any offset, with or without the extended flag.
class ScreenEscTest : public ScreenViewerTest, public ::testing::WithParamInterface<std::pair<int, bool>> {};

TEST_P(ScreenEscTest, BackToTextMode) {
  auto [pageDowns, extended] = GetParam();
  loadPicture(randomBytes(6912, 6), 6912);
  pressAll(scanPgDn, pageDowns);
  if (extended) {
    pressExtended(keyEsc);
  } else {
    press(keyEsc);
  }
  // Esc makes the viewer return, so this runs to its end and checks the result as well as the
  // cleared text screen.
  EXPECT_EQ(runToEnd(viewScreen), CommandResult::redraw());
  EXPECT_EQ(machine.video.mode(), 3);
  EXPECT_EQ(machine.video.text[0], ' ');
  EXPECT_EQ(machine.video.text[1], 0x07);
}

INSTANTIATE_TEST_SUITE_P(Offsets, ScreenEscTest,
                         ::testing::Values(std::pair{0, false}, std::pair{5, false}, std::pair{3664, false},
                                           std::pair{7, true}),
                         [](const auto& info) {
                           return "After" + std::to_string(info.param.first) + "PageDowns" +
                                  (info.param.second ? "ExtendedEsc" : "Esc");
                         });

TEST_F(ScreenViewerTest, PalettesGoIntoTheFirstSixteenEntries) {
  machine.setVideoMode(0x13);
  // Entry 16 is the first one past the palettes; its value is kept from before either is set, to
  // compare at the end.
  platform::Rgb above = machine.video.dacEntry(16);
  setSpectrumPalette();
  EXPECT_TRUE(dacHolds(spectrumPalette));
  EXPECT_EQ(machine.video.dacEntry(5).g, 0x2A);  // the frame: cyan
  EXPECT_EQ(machine.video.dacEntry(5).r, 0);
  setTextPalette();
  EXPECT_TRUE(dacHolds(textPalette));
  EXPECT_EQ(machine.video.dacEntry(16).r, above.r);
  EXPECT_EQ(machine.video.dacEntry(16).b, above.b);
}

// The real screens among the fixtures: every pixel in graphics memory, and a few hundred
// sampled pixels of the snapshot PNG in the Spectrum colours.
class FixtureScreenTest : public ScreenViewerTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(FixtureScreenTest, ShowsTheScreen) {
  REQUIRE_FIXTURES();
  fs::path file = testing_support::copyFixture("scr/" + GetParam(), drive.path());
  std::vector<uint8_t> bytes = asBytes(readFile(file));
  auto length = static_cast<uint16_t>(bytes.size());
  loadPicture(bytes, length);
  runUntilIdle(viewScreen);
  // The folder may hold screens of other lengths too, which are expected in the bare bitmap's two
  // colours.
  bool ownColours = length == 6912;
  EXPECT_EQ(differences(ownColours, 0), "");

  fs::path png = drive / "shown.png";
  ASSERT_TRUE(frontend::writePicturePng(png, machine.video));
  int width = 0, height = 0;
  std::vector<uint8_t> rgb = readPng(png, width, height);
  EXPECT_EQ(width, 320);
  EXPECT_EQ(height, 200);
  // Graphics memory holds entry numbers only; the PNG has real colours, so this also catches a
  // wrong palette, which the comparison above cannot see.
  EXPECT_EQ(sampledDifferences(rgb, data, ownColours, 0), "");
  // Where VELMORA_PICTURE_DIR is set, keep the PNG to look at.
  if (const char* keep = std::getenv("VELMORA_PICTURE_DIR"))
    fs::copy_file(png, fs::path(keep) / (GetParam() + ".png"), fs::copy_options::overwrite_existing);
}

std::vector<std::string> fixtureScreens() {
  // Without the folder, one case that is skipped, saying so.
  if (!testing_support::haveFixtures()) return {"fixtures"};
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(testing_support::fixturesDir() / "scr"))
    names.push_back(entry.path().filename().string());
  // Directory order is unspecified; sorting keeps the order of the tests stable.
  std::sort(names.begin(), names.end());
  return names;
}

INSTANTIATE_TEST_SUITE_P(Fixtures, FixtureScreenTest, ::testing::ValuesIn(fixtureScreens()), [](const auto& info) {
  return testing_support::testNameOf(info.param);
});

// The image panel's screen key.
class ScreenCommandTest : public ScreenViewerTest {};

TEST_F(ScreenCommandTest, ShowsAScreenFileOfAnImage) {
  // Row 15 is art1.C, a screen of 6,912 bytes behind files of other sizes.
  std::vector<testing_support::ZxFile> files;
  // The sizes run 1, 4, 7 up to 40 sectors, 287 in all, so art1 is found only by its own place in
  // the catalogue and not by a fixed step.
  for (int i = 0; i < 14; ++i)
    files.push_back({.name = "f" + std::to_string(i), .sectors = static_cast<uint8_t>(1 + i * 3), .seed = static_cast<uint8_t>(i)});
  files.push_back({.name = "art1", .start = 16384, .length = 6912, .sectors = 27, .data = testing_support::screenBytes()});
  std::string image = testing_support::imageOf(files);
  testing_support::writeFile(drive / "disk2.trd", image);
  setContainer("DISK2", "TRD", DiskImage);
  // The panel starts with another file of length 0, so the 6912 checked below has to come from the
  // command.
  loadFile(makeHeader("x", 'C', 0, 0), std::string());
  panel.imageCursor = 15;
  // The filler tells bytes the command has cleared from bytes it has left alone.
  std::memset(panel.loadedFile.data, 0x55, dataBufferSize);
  runUntilIdle(screenCommand);

  // Row 15 is catalogue entry 14, counted from 0; its 27 sectors of 256 bytes make exactly 6,912
  // bytes.
  data = asBytes(image.substr(testing_support::catalogueOf(image)[14].offset(), 27 * 256));
  data.resize(64000, 0);
  data.resize(dataBufferSize, 0x55);  // past the cleared 64,000 bytes the buffer keeps its bytes
  EXPECT_EQ(static_cast<int>(panel.loadedFile.header.length), 6912);
  EXPECT_EQ(differences(true, 0), "");
  EXPECT_EQ(std::vector<uint8_t>(panel.loadedFile.data, panel.loadedFile.data + dataBufferSize), data);
}

TEST_F(ScreenCommandTest, ShowsTheFileOfAHobetaFileAsABareBitmap) {
  testing_support::writeFile(drive / "BOOT.$B", testing_support::hobetaOf({"boot", 'B', 10, 38, 1}));
  setContainer("BOOT", "$B", Hobeta);
  runUntilIdle(screenCommand);
  // The file's contents begin after the 17-byte Hobeta header.
  data = asBytes(readFile(drive / "BOOT.$B").substr(17));
  EXPECT_EQ(static_cast<int>(panel.loadedFile.header.length), 38);
  EXPECT_EQ(differences(false, 0), "");
}

TEST_F(ScreenCommandTest, ReportsAFileThatCannotBeRead) {
  setContainer("GONE", "TRD", DiskImage);
  runUntilIdle(screenCommand);
  EXPECT_EQ(machine.video.mode(), 3);
  // The text is compared letter for letter, blanks at both ends included, so the spelling here has
  // to follow the program's.
  EXPECT_EQ(screenRow(0).substr(0, 19), " Read file falure. ");
}

TEST_F(ScreenCommandTest, RefusesADirectory) {
  setContainer("GAMES", "", Subdir);
  runUntilIdle(screenCommand);
  EXPECT_EQ(screenRow(0).substr(0, 20), " BAD Crack for you. ");
}

TEST_F(ScreenCommandTest, IgnoresOtherKinds) {
  setContainer("GAME", "TAP", Tape);
  EXPECT_EQ(runToEnd(screenCommand), CommandResult::redraw());
  EXPECT_EQ(machine.video.mode(), 3);
  // No key wait means the command returned at once, without a picture or a message to dismiss.
  EXPECT_EQ(host.keyWaits, 0);
}

}  // namespace
