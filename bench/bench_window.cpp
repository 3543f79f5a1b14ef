// The window front end on the X server named by DISPLAY: time from a key press to the
// changed pixels in the window, and the CPU the window's process uses while idle for 10 s,
// each beside the same figure for xterm running cat, measured in the same run.
// Usage: bench_window VELMORA_BINARY DRIVE_DIR   (bench/window.sh starts the X server)
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

pid_t spawn(std::vector<std::string> argv) {
  pid_t pid = fork();
  if (pid == 0) {
    if (freopen("/dev/null", "w", stdout) == nullptr) _exit(127);
    std::vector<char*> args;
    for (auto& a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
  }
  return pid;
}

Window findWindow(Display* x, Window under, const char* title) {
  char* name = nullptr;
  if (XFetchName(x, under, &name) && name != nullptr) {
    bool same = std::strcmp(name, title) == 0;
    XFree(name);
    if (same) return under;
  }
  Window root, parent, *children = nullptr;
  unsigned count = 0;
  Window found = 0;
  if (XQueryTree(x, under, &root, &parent, &children, &count)) {
    for (unsigned i = 0; i < count && found == 0; ++i) found = findWindow(x, children[i], title);
    if (children) XFree(children);
  }
  return found;
}

Window waitForWindow(Display* x, const char* title) {
  for (int i = 0; i < 200; ++i) {
    // Found and shown: focus can only go to a window on the screen.
    if (Window w = findWindow(x, DefaultRootWindow(x), title)) {
      XWindowAttributes a;
      if (XGetWindowAttributes(x, w, &a) && a.map_state == IsViewable) return w;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return 0;
}

std::vector<char> pixels(Display* x, Window w) {
  XWindowAttributes a;
  XGetWindowAttributes(x, w, &a);
  XImage* image = XGetImage(x, w, 0, 0, a.width, a.height, AllPlanes, ZPixmap);
  if (image == nullptr) return {};
  std::vector<char> out(image->data, image->data + static_cast<size_t>(image->bytes_per_line) * image->height);
  XDestroyImage(image);
  return out;
}

// Waits until the window's pixels stop changing for half a second.
void settle(Display* x, Window w) {
  std::vector<char> last = pixels(x, w);
  Clock::time_point stable = Clock::now();
  while (Clock::now() - stable < std::chrono::milliseconds(500)) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::vector<char> now = pixels(x, w);
    if (now != last) {
      last = std::move(now);
      stable = Clock::now();
    }
  }
}

// Median milliseconds from each key press to the first changed pixels of the window.
double keyToPixels(Display* x, Window w, const std::vector<KeySym>& keys, int rounds) {
  XSetInputFocus(x, w, RevertToParent, CurrentTime);
  XSync(x, False);
  settle(x, w);
  std::vector<double> times;
  for (int i = 0; i < rounds; ++i) {
    std::vector<char> before = pixels(x, w);
    KeyCode code = XKeysymToKeycode(x, keys[i % keys.size()]);
    Clock::time_point start = Clock::now();
    XTestFakeKeyEvent(x, code, True, 0);
    XTestFakeKeyEvent(x, code, False, 0);
    XFlush(x);
    while (pixels(x, w) == before && Clock::now() - start < std::chrono::seconds(2)) {
    }
    times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    settle(x, w);
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

// CPU seconds (user and system) the process has used.
double cpuSeconds(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string s((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  size_t close = s.rfind(')');
  if (close == std::string::npos) return 0;
  std::vector<std::string> fields;
  size_t at = close + 2;
  while (at < s.size()) {
    size_t space = s.find(' ', at);
    fields.push_back(s.substr(at, space - at));
    if (space == std::string::npos) break;
    at = space + 1;
  }
  // utime and stime are fields 14 and 15 of the line, 12 and 13 after the name.
  return (std::stod(fields.at(11)) + std::stod(fields.at(12))) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

double idlePercent(pid_t pid) {
  double before = cpuSeconds(pid);
  std::this_thread::sleep_for(std::chrono::seconds(10));
  return (cpuSeconds(pid) - before) / 10.0 * 100.0;
}

void stop(pid_t pid) {
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: bench_window VELMORA_BINARY DRIVE_DIR\n");
    return 2;
  }
  Display* x = XOpenDisplay(nullptr);
  if (x == nullptr) {
    std::fprintf(stderr, "bench_window: no X display\n");
    return 2;
  }
  constexpr int rounds = 40;

  pid_t velmora = spawn({argv[1], "--window", "--drive", std::string("C:=") + argv[2]});
  Window w = waitForWindow(x, "Velmora");
  double velmoraKey = w ? keyToPixels(x, w, {XK_Down, XK_Up}, rounds) : -1;
  double velmoraIdle = w ? idlePercent(velmora) : -1;
  stop(velmora);

  pid_t xterm = spawn({"xterm", "-T", "baseline-xterm", "-geometry", "80x25+0+0", "-e", "cat"});
  Window t = waitForWindow(x, "baseline-xterm");
  double xtermKey = t ? keyToPixels(x, t, {XK_a, XK_b}, rounds) : -1;
  double xtermIdle = t ? idlePercent(xterm) : -1;
  stop(xterm);
  XCloseDisplay(x);

  std::printf("key to pixels, median of %d: velmora --window %.2f ms, xterm echoing a key %.2f ms, ratio %.2f\n",
              rounds, velmoraKey, xtermKey, xtermKey > 0 ? velmoraKey / xtermKey : 0.0);
  std::printf("CPU while idle for 10 s: velmora --window %.2f %%, xterm running cat %.2f %%\n", velmoraIdle,
              xtermIdle);
  return velmoraKey > 0 && xtermKey > 0 ? 0 : 1;
}
