#include "frontend/terminal/terminalhost.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <string>

#include "platform/pendingtemporary.h"

namespace frontend {

namespace {

using Clock = std::chrono::steady_clock;

// What the signal handlers need, kept where they can reach it.
termios savedTermios;
volatile sig_atomic_t terminalTaken = 0;
volatile sig_atomic_t programRunning = 0;  // the terminal is handed to a program DOS runs
volatile sig_atomic_t repaintWanted = 0;  // the terminal's picture is unknown: a resize, a stop
int wakePipe[2] = {-1, -1};

// Alternate screen, cursor hidden, no autowrap (the last column may be written
// safely), xterm's modifyOtherKeys so that Ctrl+Enter can be told from Enter, and
// xterm's Meta-sends-Esc (saved and restored) so that Alt+letter arrives as Esc, letter.
// Terminals ignore the private modes they do not know.
constexpr char enterSequence[] =
    "\x1b[?1049h\x1b[?25l\x1b[?7l\x1b[>4;1m\x1b[?1036s\x1b[?1036h\x1b[0m\x1b[2J";
constexpr char leaveSequence[] = "\x1b[?1036r\x1b[>4m\x1b[0m\x1b[?7h\x1b[?25h\x1b[?1049l";

// Async-signal-safe.
void writeAll(const char* data, size_t size) {
  while (size > 0) {
    ssize_t n = write(STDOUT_FILENO, data, size);
    if (n < 0) {
      if (errno == EINTR || errno == EAGAIN) continue;
      return;
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
}
void writeAll(const std::string& s) { writeAll(s.data(), s.size()); }

// Async-signal-safe: the normal screen, the cursor and the saved terminal modes back.
void releaseTerminal() {
  if (!terminalTaken) return;
  terminalTaken = 0;
  std::string_view tabStops = defaultTabStops();  // the renderer may have set its own
  writeAll(tabStops.data(), tabStops.size());
  writeAll(leaveSequence, sizeof leaveSequence - 1);
  tcsetattr(STDIN_FILENO, TCSADRAIN, &savedTermios);
}

bool takeTerminal() {
  termios raw = savedTermios;
  cfmakeraw(&raw);  // also ISIG off: Ctrl+C arrives as a byte and becomes Ctrl+Break
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  // Flushing drops what was typed while someone else had the terminal.
  if (tcsetattr(STDIN_FILENO, TCSAFLUSH, &raw) != 0) return false;
  terminalTaken = 1;
  writeAll(enterSequence, sizeof enterSequence - 1);
  return true;
}

extern "C" void onEndingSignal(int signalNumber) {
  // Ctrl+C and Ctrl+\ while a program runs are that program's: it shares our process group.
  if ((signalNumber == SIGINT || signalNumber == SIGQUIT) && programRunning) return;
  int savedErrno = errno;
  platform::removePendingTemporary();
  releaseTerminal();
  signal(signalNumber, SIG_DFL);
  raise(signalNumber);  // delivered with the default action once the handler returns
  errno = savedErrno;
}

// Async-signal-safe: the next present repaints everything, and a wait for input wakes.
void wantRepaint() {
  repaintWanted = 1;
  char byte = 0;
  if (write(wakePipe[1], &byte, 1) < 0) {
    // The pipe is full: a wake-up is pending anyway.
  }
}

extern "C" void onResize(int) {
  int savedErrno = errno;
  wantRepaint();
  errno = savedErrno;
}

void installStopHandler();

// Ctrl+Z or a stop signal: the shell gets its terminal back while we are stopped, and we
// take it again when continued. While a program runs the terminal is that program's.
extern "C" void onStop(int) {
  int savedErrno = errno;
  bool ours = !programRunning && terminalTaken;
  if (ours) releaseTerminal();
  signal(SIGTSTP, SIG_DFL);
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &stop, nullptr);
  raise(SIGTSTP);  // stops here; an orphaned process group is not stopped and goes on at once
  installStopHandler();
  if (ours) takeTerminal();
  wantRepaint();
  errno = savedErrno;
}

// Also after a stop we could not see (SIGSTOP): the shell may have set its own modes.
extern "C" void onContinue(int) {
  int savedErrno = errno;
  if (!programRunning && terminalTaken) {
    terminalTaken = 0;
    takeTerminal();
  }
  wantRepaint();
  errno = savedErrno;
}

void installStopHandler() {
  struct sigaction action {};
  sigemptyset(&action.sa_mask);
  action.sa_handler = onStop;
  action.sa_flags = SA_RESTART;
  sigaction(SIGTSTP, &action, nullptr);
}

void releaseAtExit() { releaseTerminal(); }

void installHandlers() {
  struct sigaction action {};
  sigemptyset(&action.sa_mask);
  action.sa_handler = onEndingSignal;
  for (int s : {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT})
    sigaction(s, &action, nullptr);
  action.sa_handler = onResize;
  action.sa_flags = SA_RESTART;
  sigaction(SIGWINCH, &action, nullptr);
  action.sa_handler = onContinue;
  sigaction(SIGCONT, &action, nullptr);
  installStopHandler();
}

TerminalGeometry terminalGeometry() {
  TerminalGeometry g;
  winsize ws{};
  if (ioctl(STDIN_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0) {
    g.columns = ws.ws_col;
    g.rows = ws.ws_row;
    if (ws.ws_xpixel > 0 && ws.ws_ypixel > 0) {
      g.cellWidth = ws.ws_xpixel / ws.ws_col;
      g.cellHeight = ws.ws_ypixel / ws.ws_row;
    }
  }
  return g;
}

bool operator==(const TerminalGeometry& a, const TerminalGeometry& b) {
  return a.columns == b.columns && a.rows == b.rows && a.cellWidth == b.cellWidth && a.cellHeight == b.cellHeight;
}

}  // namespace

TerminalHost::TerminalHost()
    : depth_(colourDepthFor(std::getenv("COLORTERM"), std::getenv("TERM"))),
      pictureMode_(pictureModeFor(std::getenv("TERM"), std::getenv("TERM_PROGRAM"), std::getenv("KITTY_WINDOW_ID"),
                                  std::getenv("TMUX"))) {}

TerminalHost::~TerminalHost() { releaseTerminal(); }

bool TerminalHost::start(platform::Machine& machine) {
  if (!isatty(STDIN_FILENO) || tcgetattr(STDIN_FILENO, &savedTermios) != 0) return false;
  if (wakePipe[0] < 0 && pipe2(wakePipe, O_NONBLOCK | O_CLOEXEC) != 0) return false;
  installHandlers();
  std::atexit(releaseAtExit);
  if (!takeTerminal()) return false;
  askForPictures();
  machine.dos.setExecHooks(beforeProgram, afterProgram, this);
  return true;
}

void TerminalHost::askForPictures() {
  if (insideMultiplexer(std::getenv("TERM"), std::getenv("TMUX"))) return;
  // Whatever the terminal printed of a query it did not know goes with the first screen's
  // clearing, which follows.
  query_.send(STDOUT_FILENO, queryTimeoutMs);
}

void TerminalHost::settleQuery() {
  std::optional<QueryReplies> replies = query_.settle();
  if (!replies) return;
  // The terminal's own answer decides where it names a protocol; its name where it does not.
  if (auto mode = pictureModeFromReplies(*replies); mode && *mode != pictureMode_) {
    pictureMode_ = *mode;
    if (!shownPicture_.empty()) forgetShown();  // drawn again the way the terminal shows it
  }
  for (char byte : replies->other) decoder_.feed(static_cast<uint8_t>(byte), decoded_);
}

void TerminalHost::forgetShown() {
  shown_.reset();
  shownPicture_.clear();
  noticeShown_ = false;
}

void TerminalHost::present(platform::Machine& machine) {
  if (repaintWanted) {
    repaintWanted = 0;
    forgetShown();
  }
  TerminalGeometry geometry = terminalGeometry();
  if (!(geometry == shownGeometry_)) {
    shownGeometry_ = geometry;
    forgetShown();
  }
  if (geometry.columns < platform::screenColumns || geometry.rows < platform::screenRows) {
    if (!noticeShown_) {
      writeAll("\x1b[0m\x1b[2J\x1b[2;2HVelmora needs a terminal of at least 80x25.\x1b[3;2HThis one is " +
               std::to_string(geometry.columns) + "x" + std::to_string(geometry.rows) + ": please make it larger.");
      noticeShown_ = true;
    }
    return;
  }
  if (machine.video.mode() == 0x13)
    presentPicture(machine, geometry);
  else
    presentText(machine);
}

void TerminalHost::presentText(platform::Machine& machine) {
  if (!shownPicture_.empty() || noticeShown_) forgetShown();
  TextFrame next = captureTextFrame(machine.video);
  std::string bytes;
  if (!shown_) {
    // Whatever wrote to the terminal since the last frame, nothing of it is known now.
    written_ = TerminalState{};
    bytes = "\x1b[0m\x1b[2J";
    if (pictureMode_ == PictureMode::kitty) bytes += "\x1b_Ga=d\x1b\\";
  }
  bytes += renderText(shown_ ? &*shown_ : nullptr, next, depth_, written_);
  writeAll(bytes);
  shown_ = next;
}

void TerminalHost::presentPicture(platform::Machine& machine, const TerminalGeometry& geometry) {
  // Drawn again only when the picture itself (graphics memory through the DAC) changed.
  std::vector<uint8_t> picture = graphicsPixels(machine.video, 3);
  if (picture == shownPicture_) return;
  writeAll(renderPicture(machine.video, geometry, pictureMode_, depth_));
  shownPicture_ = std::move(picture);
  shown_.reset();
  noticeShown_ = false;
}

void TerminalHost::readInput(platform::Machine& machine, int timeoutMs) {
  pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {wakePipe[0], POLLIN, 0}};
  int ready = poll(fds, 2, timeoutMs);
  if (ready < 0) return;  // a signal: the caller looks again
  if (ready == 0) {
    if (decoder_.pending() && Clock::now() - lastInput_ >= std::chrono::milliseconds(KeyDecoder::escapeTimeoutMs))
      decoder_.timeout(decoded_);
  }
  if (fds[1].revents != 0) {
    char drain[64];
    while (read(wakePipe[0], drain, sizeof drain) > 0) {
    }
  }
  if (ready > 0 && fds[0].revents != 0) {
    uint8_t buffer[256];
    ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
    if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN)) {
      // The terminal went away: end as a hang-up does.
      releaseTerminal();
      signal(SIGHUP, SIG_DFL);
      raise(SIGHUP);
      std::_Exit(128 + SIGHUP);
    }
    if (query_.pending())
      query_.receive(std::string_view(reinterpret_cast<const char*>(buffer), static_cast<size_t>(n)));
    else
      for (ssize_t i = 0; i < n; ++i) decoder_.feed(buffer[i], decoded_);
    lastInput_ = Clock::now();
  }
  settleQuery();
  for (const DecodedKey& key : decoded_) {
    if (key.suspend)
      kill(0, SIGTSTP);  // the whole job stops, as the terminal itself would stop it
    else if (key.ctrlBreak)
      machine.keyboard.pressBreak();
    else
      machine.keyboard.push(key.press);
  }
  decoded_.clear();
}

int TerminalHost::escapeWaitMs() const {
  if (!decoder_.pending()) return -1;
  auto since = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - lastInput_).count();
  return since >= KeyDecoder::escapeTimeoutMs ? 0 : static_cast<int>(KeyDecoder::escapeTimeoutMs - since);
}

int TerminalHost::inputWaitMs() const {
  int escape = escapeWaitMs();
  int query = query_.waitMs();
  if (escape < 0 || query < 0) return std::max(escape, query);
  return std::min(escape, query);
}

void TerminalHost::waitForKey(platform::Machine& machine) {
  while (!machine.keyboard.hasKey() && !machine.keyboard.breakPending()) {
    present(machine);
    readInput(machine, inputWaitMs());
  }
}

void TerminalHost::sleep(platform::Machine& machine, unsigned ms) {
  Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(ms);
  present(machine);
  // Keys typed meanwhile are queued, as the BIOS buffers them.
  for (;;) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) break;
    int wait = static_cast<int>(left);
    int pending = inputWaitMs();
    if (pending >= 0 && pending < wait) wait = pending;
    readInput(machine, wait);
  }
}

void TerminalHost::terminate(platform::Machine& machine, int exitCode) {
  present(machine);
  releaseTerminal();
  // The exit text stays on the normal screen, above the shell's prompt.
  writeAll(renderExitText(machine.exitText(), captureTextFrame(machine.video).colours, depth_));
  std::exit(exitCode);
}

void TerminalHost::beforeProgram(void*) {
  programRunning = 1;
  releaseTerminal();
}

void TerminalHost::afterProgram(void* host) {
  takeTerminal();
  programRunning = 0;
  static_cast<TerminalHost*>(host)->forgetShown();  // the next present repaints everything
}

}  // namespace frontend
