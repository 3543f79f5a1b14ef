// The real binary with --window on a private X server: keys sent to the window, the
// screen read back, and the pixels compared with the headless snapshot of the same keys,
// each text cell as the font's glyph in the cell's colours, the screen viewer's picture
// as the headless PNG scaled.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <thread>

#include "frontend/cp437.h"
#include "frontend/shownscreen.h"
#include "frontend/window/placement.h"
#include "frontend/window/vgafont.h"
#include "platform/machine.h"
#include "support/snapshots.h"
#include "support/testmachine.h"
#include "support/tmux.h"
#include "support/zximages.h"
#include "xdisplay.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using window_test::Image;
using window_test::WindowGeometry;

// The standard text palette, 0xRRGGBB for each text colour.
std::array<uint32_t, 16> textPalette() {
  platform::Machine machine;
  machine.setVideoMode(3);
  std::array<uint32_t, 16> pens{};
  for (int c = 0; c < 16; ++c) {
    platform::Rgb v = machine.video.dacEntry(platform::Video::textColourDacIndex(c));
    pens[c] = uint32_t{frontend::dacTo8Bit(v.r)} << 16 | uint32_t{frontend::dacTo8Bit(v.g)} << 8 |
              frontend::dacTo8Bit(v.b);
  }
  return pens;
}

// The font's pixel, the ninth column as the VGA made it.
bool fontPixel(uint8_t code, int x, int y) {
  if (x == 8) return code >= 0xC0 && code <= 0xDF && (frontend::vgaFont[code][y] & 1) != 0;
  return (frontend::vgaFont[code][y] & (0x80 >> x)) != 0;
}

// Screen position of the centre of source pixel (sx, sy) in a window's picture.
struct Mapping {
  WindowGeometry window;
  frontend::PictureRect picture;
  int sourceWidth, sourceHeight;
  int x(int sx) const { return window.x + picture.x + (2 * sx + 1) * picture.width / (2 * sourceWidth); }
  int y(int sy) const { return window.y + picture.y + (2 * sy + 1) * picture.height / (2 * sourceHeight); }
};

Mapping mapping(const WindowGeometry& g, int sourceWidth, int sourceHeight) {
  return {g, frontend::placePicture(g.width, g.height, sourceWidth), sourceWidth, sourceHeight};
}

// Counts the text pixels that differ from the snapshot's cells; the first one described.
int textDifferences(const Image& shot, const WindowGeometry& g, const std::string& text, const std::string& attributes,
                    std::string& first) {
  static const std::map<std::string, uint8_t> codeOf = [] {
    std::map<std::string, uint8_t> m;
    for (int c = 0; c < 256; ++c) {
      std::string s;
      frontend::appendUtf8(s, frontend::cp437ToUnicode(static_cast<uint8_t>(c)));
      m[s] = static_cast<uint8_t>(c);
    }
    return m;
  }();
  static const std::array<uint32_t, 16> pens = textPalette();
  std::vector<std::string> rows = testing_support::textLines(text), attributeRows = testing_support::textLines(attributes);
  if (rows.size() < 25 || attributeRows.size() < 25) {
    first = "the snapshot is not 25 rows";
    return -1;
  }
  Mapping m = mapping(g, 720, 400);
  int differences = 0;
  for (int row = 0; row < 25; ++row) {
    std::vector<std::string> cells = testing_support::utf8Characters(rows[row]);
    for (int column = 0; column < 80; ++column) {
      uint8_t code = codeOf.at(cells.at(column));
      int attribute = std::stoi(attributeRows[row].substr(column * 2, 2), nullptr, 16);
      for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 9; ++x) {
          uint32_t want = fontPixel(code, x, y) ? pens[attribute & 15] : pens[(attribute >> 4) & 7];
          uint32_t got = shot.at(m.x(column * 9 + x), m.y(row * 16 + y));
          if (got == want) continue;
          if (differences++ == 0) {
            char line[160];
            std::snprintf(line, sizeof line, "cell (%d,%d) code %02Xh attribute %02Xh pixel (%d,%d): %06X, not %06X",
                          column, row, code, attribute, x, y, got, want);
            first = line;
          }
        }
    }
  }
  return differences;
}

int pictureDifferences(const Image& shot, const WindowGeometry& g, const Image& png, std::string& first) {
  Mapping m = mapping(g, 320, 200);
  int differences = 0;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x) {
      uint32_t got = shot.at(m.x(x), m.y(y)), want = png.at(x, y);
      if (got != want && differences++ == 0)
        first = "pixel (" + std::to_string(x) + "," + std::to_string(y) + "): " + std::to_string(got) + ", not " +
                std::to_string(want);
    }
  // The picture is centred on black.
  for (int x : {g.x, g.x + g.width - 1})
    for (int y : {g.y, g.y + g.height - 1})
      if (shot.at(x, y) != 0 && differences++ == 0) first = "a corner of the window is not black";
  return differences;
}

// Under the sanitizers: the window system's libraries (D-Bus, and the GL driver SDL loads
// and unloads again) leave allocations behind that the leak checker cannot tell from ours,
// so a window's process is not checked for leaks.
std::string noLeakCheck() {
  const char* options = std::getenv("ASAN_OPTIONS");
  return "ASAN_OPTIONS=" + std::string(options ? options : "") + (options && *options ? ":" : "") + "detect_leaks=0";
}

class WindowFrontEnd : public window_test::DisplaySuite {
 protected:
  testing_support::TempDir temp;
  fs::path drive = temp / "drive";
  pid_t pid = -1;
  unsigned long window = 0;

  void SetUp() override {
    if (display == nullptr || display->name().empty()) GTEST_SKIP() << "needs Xvfb, xdotool and xwd";
    fs::create_directories(drive);
  }
  void TearDown() override {
    if (pid > 0 && waitpid(pid, nullptr, WNOHANG) == 0) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
  }

  void start(const std::vector<std::string>& extra = {}) {
    std::vector<std::string> argv = {VELMORA_BINARY, "--window", "--drive", "C:=" + drive.string()};
    argv.insert(argv.end(), extra.begin(), extra.end());
    pid = display->spawn(argv, drive, temp / "stdout", temp / "stderr", {noLeakCheck()});
    window = display->findWindow("Velmora");
    ASSERT_NE(window, 0u) << testing_support::readFile(temp / "stderr");
  }

  // Whether the window comes to show the panels (their blue) within ten seconds.
  static bool showsPanels(const window_test::XDisplay& on, unsigned long shown) {
    WindowGeometry g = on.geometry(shown);
    return e2e::waitUntil([&] { return on.screenshot().at(g.x + g.width / 4, g.y + g.height / 2) == 0x0000AA; }, 10s);
  }

  // Exit code of the window's process, waiting up to the timeout; -1 if still running.
  int exitCode(std::chrono::milliseconds timeout = 15s) {
    int status = 0;
    bool ended = e2e::waitUntil([&] { return waitpid(pid, &status, WNOHANG) == pid; }, timeout);
    if (!ended) return -1;
    pid = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

  // The headless run of the same keys: its last snapshot is what the window must show.
  testing_support::RunResult headless(const std::string& keys) {
    return testing_support::runVelmora({"--drive", "C:=" + drive.string(), "--keys", keys}, drive, temp / "snapshots");
  }

  // Waits until the check finds no difference; keeps the last screenshot as a PNG (and, with
  // VELMORA_WINDOW_SHOTS set, in that folder too) and describes the difference otherwise.
  std::string settle(const std::string& name, const std::function<int(const Image&, std::string&)>& check) {
    std::string first;
    Image shot;
    int differences = -1;
    e2e::waitUntil(
        [&] {
          shot = display->screenshot();
          differences = check(shot, first);
          return differences == 0;
        },
        10s);
    WindowGeometry g = display->geometry(window);
    window_test::writePng(temp / (name + ".png"), shot, g);
    if (const char* keep = std::getenv("VELMORA_WINDOW_SHOTS"))
      fs::copy_file(temp / (name + ".png"), fs::path(keep) / (name + ".png"), fs::copy_options::overwrite_existing);
    return differences == 0 ? "" : std::to_string(differences) + " pixels differ, first " + first;
  }

  // Starts the window, types the keys (xdotool names) and compares the text screen with
  // the headless snapshot of the same keys (key script names).
  void expectSameText(const std::string& name, const std::vector<std::string>& xkeys, const std::string& keys) {
    testing_support::RunResult expected = headless(keys);
    ASSERT_EQ(expected.exitCode, 3) << expected.stderrText;
    int last = expected.snapshotCount();
    start();
    display->keys(window, xkeys);
    WindowGeometry g = display->geometry(window);
    EXPECT_EQ(settle(name, [&](const Image& shot, std::string& first) {
                return textDifferences(shot, g, expected.snapshotText(last), expected.snapshotAttributes(last), first);
              }),
              "");
  }
};

TEST_F(WindowFrontEnd, ShowsTheTitleLineAndThePanelsInTheVgaFont) {
  testing_support::writeFile(drive / "disk2.trd", testing_support::threeFileDisk());
  testing_support::writeFile(drive / "LAYOUT.SCR", testing_support::screenBytes());
  // "+" comes as SDL text, not as a key: it marks every file.
  expectSameText("panels", {"Down", "plus"}, "Down \"+\"");
}

TEST_F(WindowFrontEnd, F11TogglesFullScreenAndTheProgramNeverSeesIt) {
  // Full screen is the window manager's to grant.
  if (!window_test::installed("openbox")) GTEST_SKIP() << "needs openbox";
  pid_t manager = display->spawn({"openbox", "--sm-disable"}, temp.path(), temp / "wm.out", temp / "wm.err");
  struct Stop {
    pid_t pid;
    ~Stop() {
      kill(pid, SIGTERM);
      waitpid(pid, nullptr, 0);
    }
  } stopManager{manager};
  std::this_thread::sleep_for(500ms);
  testing_support::writeFile(drive / "disk2.trd", testing_support::threeFileDisk());
  expectSameText("before-full-screen", {}, "Down Up");
  display->keys(window, {"F11"});
  ASSERT_TRUE(e2e::waitUntil([&] { return display->geometry(window).width == 1280; }, 5s));
  WindowGeometry g = display->geometry(window);
  testing_support::RunResult expected = headless("Down Up");
  int last = expected.snapshotCount();
  EXPECT_EQ(settle("full-screen", [&](const Image& shot, std::string& first) {
              return textDifferences(shot, g, expected.snapshotText(last), expected.snapshotAttributes(last), first);
            }),
            "");
  display->keys(window, {"F11"});
  EXPECT_TRUE(e2e::waitUntil([&] { return display->geometry(window).width == 720; }, 5s));
}

TEST_F(WindowFrontEnd, ShowsTheDriveMenuAndTheHexViewer) {
  testing_support::writeFile(drive / "X.TRD", testing_support::threeFileDisk());
  expectSameText("drivemenu", {"alt+F1"}, "Alt+F1");
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  fs::remove_all(temp / "snapshots");
  expectSameText("hexviewer", {"Return", "F3"}, "Enter F3");
}

TEST_F(WindowFrontEnd, ShowsTheSpectrumScreenAsTheHeadlessPictureScaled) {
  testing_support::writeFile(drive / "PIC.SCR", testing_support::screenBytes());
  testing_support::RunResult expected = headless("Enter");
  ASSERT_EQ(expected.exitCode, 3);
  Image png = window_test::readPng(temp / "snapshots" / "0002.png");
  ASSERT_EQ(png.width, 320);
  start();
  display->keys(window, {"Return"});
  WindowGeometry g = display->geometry(window);
  EXPECT_EQ(settle("screen", [&](const Image& shot, std::string& first) {
              return pictureDifferences(shot, g, png, first);
            }),
            "");
  // A larger window: a larger whole factor, still centred.
  std::string id = std::to_string(window);
  display->run("xdotool windowmove --sync " + id + " 0 0 windowsize --sync " + id + " 1280 1000");
  g = display->geometry(window);
  ASSERT_EQ(g.width, 1280);
  EXPECT_EQ(settle("screen-large", [&](const Image& shot, std::string& first) {
              return pictureDifferences(shot, g, png, first);
            }),
            "");
  EXPECT_EQ(frontend::placePicture(g.width, g.height, 320).width, 1280);
}

TEST_F(WindowFrontEnd, F10EndsWithTheBannerOnStandardOutput) {
  start();
  display->keys(window, {"F10"});
  EXPECT_EQ(exitCode(), 0);
  EXPECT_NE(testing_support::readFile(temp / "stdout").find("Thank you for using it"), std::string::npos);
}

TEST_F(WindowFrontEnd, ClosingTheWindowIsF10ThenCtrlBreakIfStillRunning) {
  start();
  display->closeWindow(window);
  EXPECT_EQ(exitCode(), 0) << "F10 in the panels exits";

  // In the drive menu F10 only closes the menu: Ctrl+Break follows.
  start();
  display->keys(window, {"alt+F1"});
  std::this_thread::sleep_for(300ms);
  display->closeWindow(window);
  EXPECT_EQ(exitCode(), 255);
}

// xdotool windowkill, as a window manager's kill, cuts the client off the X server: the
// window is gone, and that counts as closing it.
TEST_F(WindowFrontEnd, AWindowKilledFromOutsideIsClosed) {
  // Killed once it shows the panels, as a user would kill it.
  start();
  ASSERT_TRUE(showsPanels(*display, window));
  display->run("xdotool windowkill " + std::to_string(window));
  EXPECT_EQ(exitCode(), 0) << testing_support::readFile(temp / "stderr");
  EXPECT_NE(testing_support::readFile(temp / "stdout").find("Thank you for using it"), std::string::npos);
  EXPECT_EQ(testing_support::readFile(temp / "stderr"), "");

  start();
  ASSERT_TRUE(showsPanels(*display, window));
  display->keys(window, {"alt+F1"});
  std::this_thread::sleep_for(300ms);
  display->run("xdotool windowkill " + std::to_string(window));
  EXPECT_EQ(exitCode(), 255) << "F10 only closes the drive menu: Ctrl+Break follows";
}

// A server of its own, so that the suite's server outlives the test, on a display number
// of its own: the servers other tests start take the first free ones, and one that took
// this number once it is gone would answer the program's reconnection as the same server.
TEST_F(WindowFrontEnd, LosingTheXServerEndsWithOneLine) {
  auto server = std::make_unique<window_test::XDisplay>(500 + static_cast<int>(getpid() % 400));
  ASSERT_FALSE(server->name().empty());
  std::string name = server->name();
  pid = server->spawn({VELMORA_BINARY, "--window", "--drive", "C:=" + drive.string()}, drive, temp / "stdout",
                      temp / "stderr", {noLeakCheck()});
  unsigned long shown = server->findWindow("Velmora");
  ASSERT_NE(shown, 0u) << testing_support::readFile(temp / "stderr");
  ASSERT_TRUE(showsPanels(*server, shown));
  server.reset();
  EXPECT_EQ(exitCode(), 1);
  EXPECT_EQ(testing_support::readFile(temp / "stderr"), "velmora: the connection to the display " + name + " was lost\n");
}

TEST_F(WindowFrontEnd, CtrlCAndCtrlPauseAreCtrlBreak) {
  for (const char* key : {"ctrl+c", "ctrl+Pause"}) {
    start();
    display->keys(window, {key});
    EXPECT_EQ(exitCode(), 255) << key;
    EXPECT_NE(testing_support::readFile(temp / "stdout").find("^C"), std::string::npos) << key;
  }
}

TEST_F(WindowFrontEnd, TheEmulatorRunsWhileTheWindowWaitsAndSaysSo) {
  testing_support::writeFile(drive / "disk2.trd", testing_support::threeFileDisk());
  fs::path script = temp / "emulator.sh";
  std::ofstream(script) << "#!/bin/sh\necho \"$@\" > " << (temp / "ran").string() << "\nwhile [ ! -e "
                        << (temp / "go").string() << " ]; do sleep 0.05; done\n";
  fs::permissions(script, fs::perms::owner_all, fs::perm_options::add);
  start({"--emulator", script.string()});
  display->keys(window, {"ctrl+Return"});
  ASSERT_TRUE(e2e::waitUntil([&] { return fs::exists(temp / "ran"); }, 10s));
  EXPECT_EQ(display->run("xdotool getwindowname " + std::to_string(window)),
            "Velmora - waiting for the emulator to end\n");
  WindowGeometry g = display->geometry(window);
  EXPECT_EQ(settle("waiting", [&](const Image& shot, std::string& first) {
              // The notice, white on blue, across the middle of the dimmed screen.
              int blue = 0, white = 0;
              for (int x = g.x + 100; x < g.x + g.width - 100; ++x) {
                uint32_t p = shot.at(x, g.y + g.height / 2);
                blue += p == 0x0000AA;
                white += p == 0xFFFFFF;
              }
              first = "blue " + std::to_string(blue) + ", white " + std::to_string(white);
              return blue > 200 && white > 20 ? 0 : 1;
            }),
            "");
  std::ofstream(temp / "go") << "";
  EXPECT_TRUE(e2e::waitUntil(
      [&] { return display->run("xdotool getwindowname " + std::to_string(window)) == "Velmora\n"; }, 10s));
  display->keys(window, {"F10"});
  EXPECT_EQ(exitCode(), 0) << "the window takes the keys again";
}

TEST(WindowWithoutDisplay, SaysSoOnOneLineAndExitsWith2) {
  testing_support::TempDir temp;
  for (const char* display : {"", "DISPLAY=:97"}) {
    int status = 0;
    std::string err = e2e::shellOutput("env -u DISPLAY -u WAYLAND_DISPLAY " + e2e::quoted(noLeakCheck()) + " " +
                                           std::string(display) + " " +
                                           VELMORA_BINARY + " --window --drive C:=" + temp.path().string() +
                                           " 2>&1 >/dev/null",
                                       &status);
    EXPECT_EQ(status, 2) << display;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  }
}

// The program opens SDL only when a window starts: it does not link it, and a session in
// the terminal or without a screen maps none of it.
TEST(WindowSdl, IsNotLinkedIntoTheProgram) {
  int status = 0;
  std::string dynamic = e2e::shellOutput("readelf -d " + e2e::quoted(VELMORA_BINARY), &status);
  ASSERT_EQ(status, 0) << dynamic;
  ASSERT_NE(dynamic.find("(NEEDED)"), std::string::npos) << dynamic;
  EXPECT_EQ(dynamic.find("libSDL2"), std::string::npos) << dynamic;
}

// An SDL that cannot be used fails as a missing display does: one line naming what is
// missing, exit code 2. The loader looks in LD_LIBRARY_PATH first, where the test puts a
// file by SDL's soname that is no library, then a real library that is not SDL.
TEST(WindowSdl, AnUnusableLibrarySaysWhatIsMissingOnOneLineAndExitsWith2) {
  testing_support::TempDir temp;
  fs::path libraries = temp / "lib", soname = libraries / "libSDL2-2.0.so.0";
  fs::create_directories(libraries);
  fs::create_directories(temp / "drive");
  struct Case {
    const char* library;  // what stands in for SDL; empty: an empty file
    const char* missing;  // what the message must name
  };
  for (Case c : {Case{"", "libSDL2-2.0.so.0"}, Case{OTHER_SHARED_LIBRARY, "SDL_Init"}}) {
    fs::remove(soname);
    if (*c.library == 0)
      std::ofstream{soname};
    else
      fs::copy_file(c.library, soname);
    int status = 0;
    std::string err = e2e::shellOutput("env DISPLAY=:97 LD_LIBRARY_PATH=" + e2e::quoted(libraries.string()) + " " +
                                           e2e::quoted(noLeakCheck()) + " " + VELMORA_BINARY +
                                           " --window --drive C:=" + (temp / "drive").string() + " 2>&1 >/dev/null",
                                       &status);
    EXPECT_EQ(status, 2) << c.missing << ": " << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_NE(err.find(c.missing), std::string::npos) << err;
  }
}

}  // namespace
