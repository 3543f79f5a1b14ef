// The terminal front end in real terminals on a private X server, each told TERM=xterm so
// that only its answer to the picture query can tell what it shows: Debian's xterm started
// as a VT340 and mlterm answer the device attributes with sixel, kitty its graphics query,
// and the screen viewer's picture must then be the headless PNG in its colours and layout;
// a plain xterm answers without sixel and gets the symbol mosaic, which cannot match the
// picture that closely.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <cstdlib>

#include "support/testmachine.h"
#include "support/tmux.h"
#include "xdisplay.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using window_test::Image;
using window_test::WindowGeometry;

bool near(uint32_t a, uint32_t b) {
  for (int shift : {0, 8, 16}) {
    int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
    if (d > 40 || d < -40) return false;
  }
  return true;
}

// The share (0..1) of the picture's pixels whose colour the screen shows at the same place,
// the picture found as the extent of its frame's colour inside the window.
double pictureMatch(const Image& shot, const WindowGeometry& g, const Image& png, WindowGeometry& found) {
  int left = g.x + g.width, right = -1, top = g.y + g.height, bottom = -1;
  for (int y = g.y; y < g.y + g.height; ++y)
    for (int x = g.x; x < g.x + g.width; ++x)
      if (near(shot.at(x, y), png.at(0, 0))) {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
  if (right < left || bottom < top) return 0;
  found = {left, top, right - left + 1, bottom - top + 1};
  int matches = 0;
  for (int y = 0; y < png.height; ++y)
    for (int x = 0; x < png.width; ++x)
      matches += near(shot.at(left + (2 * x + 1) * found.width / (2 * png.width),
                              top + (2 * y + 1) * found.height / (2 * png.height)),
                      png.at(x, y));
  return static_cast<double>(matches) / (png.width * png.height);
}

// Scaling to the terminal's cells blends the pixels at colour edges: most, not all, match.
constexpr double pictureShown = 0.9;

// A screen of blocks of 4 by 4 cells in seven paper colours, bright in every other band
// of eight rows: edges a terminal's cells can show.
std::string blockScreen() {
  std::string screen(6912, '\0');
  for (int cell = 0; cell < 768; ++cell) {
    int row = cell / 32;
    int column = cell % 32;
    int paper = 1 + (row / 4 + column / 4) % 7;
    screen[6144 + cell] = static_cast<char>(paper << 3 | ((row / 8) % 2) << 6);
  }
  return screen;
}

class TerminalPictures : public window_test::DisplaySuite {
 protected:
  testing_support::TempDir temp;
  fs::path drive = temp / "drive";
  Image png;
  double pictureShape = 0;  // width by height of the picture last found

  void SetUp() override {
    if (display == nullptr || display->name().empty()) GTEST_SKIP() << "needs Xvfb, xdotool and xwd";
    fs::create_directories(drive);
    testing_support::writeFile(drive / "PIC.SCR", blockScreen());
    auto expected = testing_support::runVelmora({"--drive", "C:=" + drive.string(), "--keys", "Enter"}, drive,
                                                temp / "snapshots");
    ASSERT_EQ(expected.exitCode, 3) << expected.stderrText;
    png = window_test::readPng(temp / "snapshots" / "0002.png");
    ASSERT_EQ(png.width, 320);
  }

  // The screen viewer in a terminal started by argv (ending where the command goes) with
  // the title name; the best match seen within patience. A picture that is shown ends the
  // wait at once, so a loaded machine may take longer without slowing the others.
  double viewerMatch(std::vector<std::string> argv, const std::string& name,
                     std::chrono::seconds patience = std::chrono::seconds(20)) {
    if (!window_test::installed(argv[0])) {
      ADD_FAILURE() << argv[0] << " is not installed";
      return 0;
    }
    argv.insert(argv.end(), {VELMORA_BINARY, "--drive", "C:=" + drive.string()});
    pid_t pid = display->spawn(argv, drive, temp / "stdout", temp / "stderr", {"TERM=xterm"});
    unsigned long window = display->findWindow(name);
    EXPECT_NE(window, 0u) << testing_support::readFile(temp / "stderr");
    double best = 0;
    if (window != 0) {
      WindowGeometry g = display->geometry(window), found;
      // The panels are up (their blue fills the window): the program reads keys. The blue
      // is the terminal's own (xterm's and mlterm's is 0000EE), not the VGA's. A loaded
      // machine's sanitizer build may take long to start; the wait ends once they are up,
      // and Enter goes after it all the same.
      auto isBlue = [](uint32_t rgb) {
        return (rgb >> 16) < 0x40 && ((rgb >> 8) & 0xFF) < 0x40 && (rgb & 0xFF) >= 0x80;
      };
      e2e::waitUntil(
          [&] {
            Image s = display->screenshot();
            int blue = 0;
            for (int x = g.x; x < g.x + g.width; ++x) blue += isBlue(s.at(x, g.y + g.height / 2));
            return blue > g.width / 2;
          },
          30s);
      display->keys(window, {"Return"});
      Image shot;
      e2e::waitUntil(
          [&] {
            Image s = display->screenshot();
            double m = pictureMatch(s, g, png, found);
            if (m >= best) {
              best = m;
              shot = std::move(s);
            }
            return best > pictureShown;
          },
          patience);
      window_test::writePng(temp / (name + ".png"), shot, g);
      if (const char* keep = std::getenv("VELMORA_WINDOW_SHOTS"))
        fs::copy_file(temp / (name + ".png"), fs::path(keep) / (name + ".png"), fs::copy_options::overwrite_existing);
      pictureShape = static_cast<double>(found.width) / found.height;
    }
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    return best;
  }
};

TEST_F(TerminalPictures, XtermAsAVt340AnswersSixelAndShowsThePictureItself) {
  double sixel = viewerMatch({"xterm", "-T", "xterm-vt340", "-geometry", "80x25+0+0", "-ti", "vt340", "-xrm",
                              "XTerm*numColorRegisters: 256", "-e"},
                             "xterm-vt340");
  EXPECT_GT(sixel, pictureShown);
  EXPECT_NEAR(pictureShape, 4.0 / 3.0, 0.05) << "the 4:3 shape of the screen";
  // The mosaic never passes for the picture, so this wait always runs its whole length.
  double mosaic = viewerMatch({"xterm", "-T", "xterm-plain", "-geometry", "80x25+0+0", "-e"}, "xterm-plain", 6s);
  EXPECT_LT(mosaic, sixel - 0.2) << "a plain xterm gets the mosaic";
  std::printf("picture match: sixel %.3f, mosaic %.3f\n", sixel, mosaic);
}

// Terminals that say TERM=xterm while showing images: the answer decides, not the name.
TEST_F(TerminalPictures, MltermAnswersSixel) {
  EXPECT_GT(viewerMatch({"mlterm", "-T", "mlterm", "-g", "80x25+0+0", "-e", "env", "TERM=xterm"}, "mlterm"),
            pictureShown);
  EXPECT_NEAR(pictureShape, 4.0 / 3.0, 0.05);
}

TEST_F(TerminalPictures, KittyAnswersItsGraphicsQuery) {
  EXPECT_GT(viewerMatch({"kitty", "-T", "kitty", "-o", "initial_window_width=80c", "-o", "initial_window_height=25c",
                         "env", "-u", "KITTY_WINDOW_ID", "TERM=xterm"},
                        "kitty"),
            pictureShown);
  EXPECT_NEAR(pictureShape, 4.0 / 3.0, 0.05);
}

}  // namespace
