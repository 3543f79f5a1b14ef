#pragma once
// A private X server for the window tests: Xvfb on a display number it picks itself,
// programs started on it, keys sent with xdotool, and the screen read back with xwd.
#include <gtest/gtest.h>

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace window_test {

// 0xRRGGBB pixels, row by row.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;
  // Off the image: a value no 24-bit pixel has.
  uint32_t at(int x, int y) const {
    return x < 0 || y < 0 || x >= width || y >= height ? 0xFF000000u : pixels[static_cast<size_t>(y) * width + x];
  }
};

struct WindowGeometry {
  int x = 0, y = 0, width = 0, height = 0;
};

// True when the program is on the PATH.
bool installed(const std::string& program);
// True when Xvfb, xdotool and xwd are installed (the tests skip otherwise).
bool xToolsInstalled();

class XDisplay {
 public:
  // Starts Xvfb on the first free display, or on display number when one is given (a number
  // no other server takes once this one is gone); name() is empty when it could not.
  explicit XDisplay(int number = -1);
  ~XDisplay();
  XDisplay(const XDisplay&) = delete;
  XDisplay& operator=(const XDisplay&) = delete;

  const std::string& name() const { return name_; }
  // Runs a shell command line with DISPLAY set to this server; its standard output.
  std::string run(const std::string& command, int* status = nullptr) const;
  // Starts a program on this display, its output into the given files; the process id.
  pid_t spawn(const std::vector<std::string>& argv, const std::filesystem::path& workingDir,
              const std::filesystem::path& out, const std::filesystem::path& err,
              const std::vector<std::string>& environment = {}) const;
  // The first window whose title is exactly title, waiting up to ten seconds; 0 if none.
  unsigned long findWindow(const std::string& title) const;
  WindowGeometry geometry(unsigned long window) const;
  // Focuses the window and types the xdotool key names one by one.
  void keys(unsigned long window, const std::vector<std::string>& names) const;
  // Asks the window to close, as a window manager's close button does (WM_DELETE_WINDOW).
  void closeWindow(unsigned long window) const;
  // The whole screen.
  Image screenshot() const;

 private:
  pid_t server_ = -1;
  std::string name_;
};

// A test suite whose tests share one private X server: display is null, or its name
// empty, when there is none to be had.
class DisplaySuite : public ::testing::Test {
 protected:
  static inline XDisplay* display = nullptr;
  static void SetUpTestSuite() {
    if (xToolsInstalled()) display = new XDisplay;
  }
  static void TearDownTestSuite() {
    delete display;
    display = nullptr;
  }
};

// Parses an X window dump (xwd's output) of a TrueColor screen.
Image parseXwd(const std::string& bytes);
bool writePng(const std::filesystem::path& file, const Image& image, WindowGeometry crop);
Image readPng(const std::filesystem::path& file);

}  // namespace window_test
