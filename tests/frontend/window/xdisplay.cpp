/*
 * Runs a private Xvfb server for tests, drives windows on it and turns its screen into pixels that
 * can be compared or saved. The constructor forks the server and learns its display number through
 * a pipe; that number becomes the name that run, spawn and closeWindow use to reach the server.
 * Window lookup, geometry, keys and screenshots go through run as shell tools whose text or binary
 * output is parsed here. A window id from findWindow is what the other window methods take. The
 * PNG functions work on images alone and need no server.
 */
#include "xdisplay.h"

#include <X11/Xlib.h>
#include <png.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <sstream>
#include <thread>

#include "support/tmux.h"

namespace window_test {

namespace {

// The header is a row of 32-bit big-endian numbers, so field 4 is bytes 16 to 19. The cast through
// uint8_t keeps a byte of 0x80 or more from being sign-extended over its neighbours.
uint32_t field(const std::string& b, size_t i) {
  auto u = [&](size_t k) { return static_cast<uint32_t>(static_cast<uint8_t>(b[k])); };
  return u(i * 4) << 24 | u(i * 4 + 1) << 16 | u(i * 4 + 2) << 8 | u(i * 4 + 3);
}

// Counts the zero bits below the mask: 0x00FF00 gives 8. The test for zero ends the loop for an
// empty mask, which gives 0.
int shiftOf(uint32_t mask) {
  int s = 0;
  while (mask != 0 && (mask & 1) == 0) {
    mask >>= 1;
    ++s;
  }
  return s;
}

}  // namespace

bool installed(const std::string& program) {
  int status = 0;
  e2e::shellOutput("command -v " + program, &status);
  return status == 0;
}

bool xToolsInstalled() { return installed("Xvfb") && installed("xdotool") && installed("xwd"); }

XDisplay::XDisplay(int number) {
  int fds[2];
  if (pipe(fds) != 0) return;
  server_ = fork();
  if (server_ == 0) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);  // a crashed test leaves no server behind
    close(fds[0]);
    std::string fd = std::to_string(fds[1]);
    std::string display = ":" + std::to_string(number);
    if (freopen("/dev/null", "w", stderr) == nullptr) _exit(127);
    if (number >= 0)
      execlp("Xvfb", "Xvfb", display.c_str(), "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten",
             "tcp", "-noreset", static_cast<char*>(nullptr));
    else
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
             "-noreset", static_cast<char*>(nullptr));
    _exit(127);
  }
  // Without closing the parent's copy of the write end, the read below would never see end of file
  // when the server fails to start, and would hang.
  close(fds[1]);
  std::string taken;
  char c;
  while (read(fds[0], &c, 1) == 1 && c != '\n') taken.push_back(c);
  close(fds[0]);
  // Xvfb writes its number and a newline, so "99\n" gives ":99". End of file with nothing read
  // leaves the name empty.
  if (!taken.empty()) name_ = ":" + taken;
}

XDisplay::~XDisplay() {
  if (server_ > 0) {
    kill(server_, SIGTERM);
    // Waiting reaps the child and makes sure the server has ended before its display number is
    // used again.
    waitpid(server_, nullptr, 0);
  }
}

std::string XDisplay::run(const std::string& command, int* status) const {
  // The shell applies this assignment only to the first simple command of the line, not to later
  // ones in a pipeline or list.
  return e2e::shellOutput("DISPLAY=" + name_ + " " + command, status);
}

// argv needs at least the program name. The child exits with 126 when its directory or output
// files can't be set up and 127 when the program can't be run; the caller must wait for the
// returned process.
pid_t XDisplay::spawn(const std::vector<std::string>& argv, const std::filesystem::path& workingDir,
                      const std::filesystem::path& out, const std::filesystem::path& err,
                      const std::vector<std::string>& environment) const {
  pid_t pid = fork();
  if (pid == 0) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (chdir(workingDir.c_str()) != 0) _exit(126);
    if (!freopen(out.c_str(), "w", stdout) || !freopen(err.c_str(), "w", stderr)) _exit(126);
    setenv("DISPLAY", name_.c_str(), 1);
    unsetenv("WAYLAND_DISPLAY");
    // Applied last, so an entry here can override DISPLAY. putenv keeps the pointer, but the
    // strings live in the child's copy of memory until exec.
    for (const std::string& e : environment) putenv(const_cast<char*>(e.c_str()));
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
  }
  return pid;
}

unsigned long XDisplay::findWindow(const std::string& title) const {
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string id = run("xdotool search --name " + e2e::quoted("^" + title + "$") + " 2>/dev/null");
    // Several matches come one per line; stoul stops at the first newline and so takes the first.
    if (!id.empty()) return std::stoul(id);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return 0;
}

WindowGeometry XDisplay::geometry(unsigned long window) const {
  // xwininfo gives the window's own place on the screen, inside any frame a window manager adds.
  WindowGeometry g;
  std::istringstream in(run("xwininfo -id " + std::to_string(window)));
  std::string line;
  // Works on the current line: a line without the key leaves the field alone, so fields that are
  // never found stay 0.
  auto value = [&](const char* key, int& out) {
    auto at = line.find(key);
    if (at != std::string::npos) out = std::stoi(line.substr(at + std::strlen(key)));
  };
  while (std::getline(in, line)) {
    value("Absolute upper-left X:", g.x);
    value("Absolute upper-left Y:", g.y);
    value("Width:", g.width);
    value("Height:", g.height);
  }
  return g;
}

void XDisplay::keys(unsigned long window, const std::vector<std::string>& names) const {
  std::string command = "xdotool windowfocus --sync " + std::to_string(window);
  // xdotool runs these chained commands in order within one process; the pause separates one key
  // from the next.
  for (const std::string& n : names) command += " key " + e2e::quoted(n) + " sleep 0.05";
  run(command);
}

void XDisplay::closeWindow(unsigned long window) const {
  Display* x = XOpenDisplay(name_.c_str());
  if (x == nullptr) return;
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(x, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(x, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(x, window, False, NoEventMask, &event);
  // Closing the connection also flushes the queued event to the server. Nothing here waits for the
  // window to go.
  XCloseDisplay(x);
}

Image XDisplay::screenshot() const { return parseXwd(run("xwd -root -silent")); }

Image parseXwd(const std::string& b) {
  Image image;
  // The 25 header fields take 100 bytes; anything shorter, such as the empty output of a failed
  // command, gives an empty image.
  if (b.size() < 100) return image;
  uint32_t headerSize = field(b, 0), width = field(b, 4), height = field(b, 5), byteOrder = field(b, 7),
           bitsPerPixel = field(b, 11), bytesPerLine = field(b, 12), red = field(b, 14), green = field(b, 15),
           blue = field(b, 16), colours = field(b, 19);
  // Pixels follow the header and a colour table of 12 bytes an entry.
  size_t start = headerSize + static_cast<size_t>(colours) * 12, bytes = bitsPerPixel / 8;
  if (bytes < 3 || bytes > 4 || b.size() < start + static_cast<size_t>(bytesPerLine) * height) return image;
  image.width = static_cast<int>(width);
  image.height = static_cast<int>(height);
  image.pixels.reserve(static_cast<size_t>(width) * height);
  for (uint32_t y = 0; y < height; ++y)
    for (uint32_t x = 0; x < width; ++x) {
      // Rows advance by bytesPerLine, not width times bytes, because a row may end in padding.
      const auto* p = reinterpret_cast<const uint8_t*>(b.data() + start + y * bytesPerLine + x * bytes);
      uint32_t v = 0;
      // Byte order 0 puts the lowest byte first: 33 22 11 00 becomes 0x00112233.
      for (size_t k = 0; k < bytes; ++k) v |= byteOrder == 0 ? uint32_t{p[k]} << (8 * k) : uint32_t{p[k]} << (8 * (bytes - 1 - k));
      // Each channel is moved down to bit 0 and then to its place in 0xRRGGBB, which relies on
      // masks eight bits wide.
      image.pixels.push_back(((v & red) >> shiftOf(red)) << 16 | ((v & green) >> shiftOf(green)) << 8 |
                             ((v & blue) >> shiftOf(blue)));
    }
  return image;
}

bool writePng(const std::filesystem::path& file, const Image& image, WindowGeometry crop) {
  std::vector<uint8_t> rgb;
  for (int y = crop.y; y < crop.y + crop.height; ++y)
    for (int x = crop.x; x < crop.x + crop.width; ++x) {
      // Parts of the crop outside the image come out black, since only the low 24 bits of the
      // marker value are kept.
      uint32_t p = image.at(x, y);
      rgb.insert(rgb.end(), {static_cast<uint8_t>(p >> 16), static_cast<uint8_t>(p >> 8), static_cast<uint8_t>(p)});
    }
  png_image out{};
  out.version = PNG_IMAGE_VERSION;
  out.width = static_cast<png_uint_32>(crop.width);
  out.height = static_cast<png_uint_32>(crop.height);
  out.format = PNG_FORMAT_RGB;
  return png_image_write_to_file(&out, file.c_str(), 0, rgb.data(), 0, nullptr) != 0;
}

Image readPng(const std::filesystem::path& file) {
  Image image;
  png_image in{};
  in.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&in, file.c_str())) return image;
  // Must be set before the buffer is sized: PNG_IMAGE_SIZE depends on the format, and libpng
  // converts to it while reading.
  in.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(in));
  if (!png_image_finish_read(&in, nullptr, rgb.data(), 0, nullptr)) return image;
  image.width = static_cast<int>(in.width);
  image.height = static_cast<int>(in.height);
  for (size_t i = 0; i + 2 < rgb.size(); i += 3)
    image.pixels.push_back(uint32_t{rgb[i]} << 16 | uint32_t{rgb[i + 1]} << 8 | rgb[i + 2]);
  return image;
}

}  // namespace window_test
