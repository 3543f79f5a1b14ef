// The terminal's answers to the picture query: kitty's graphics reply, the device
// attributes with or without sixel, keys typed in between, answers cut short, and a
// terminal that answers nothing.
#include "frontend/terminal/terminalquery.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>

#include "support/testmachine.h"

namespace {

using frontend::PictureMode;

// complete turns true only once a whole device attributes answer is in, and other collects the
// bytes that belong to no answer, in order. The first number after the question mark is the
// terminal's class, so a 4 means sixel only from the second number on: 63;1;2;4 has it, 4;6 does
// not.
TEST(TerminalQuery, TheAnswersNameTheImageProtocol) {
  struct Case {
    const char* name;
    std::string bytes;
    bool complete;
    std::optional<PictureMode> mode;
    std::string other;
  } cases[] = {
      {"xterm as a VT340", "\x1b[?63;1;2;4;6;9;15;16;22;28c", true, PictureMode::sixel, ""},
      {"plain xterm", "\x1b[?64;1;2;6;9;15;16;17;18;21;22;28c", true, std::nullopt, ""},
      {"4 only as the class", "\x1b[?4;6c", true, std::nullopt, ""},
      {"44 is not 4", "\x1b[?62;44c", true, std::nullopt, ""},
      {"4 last", "\x1b[?62;1;4c", true, PictureMode::sixel, ""},
      {"kitty", "\x1b_Gi=31;OK\x1b\\\x1b[?62;c", true, PictureMode::kitty, ""},
      {"a graphics error is no image", "\x1b_Gi=31;EINVAL:bad\x1b\\\x1b[?62;22c", true, std::nullopt, ""},
      {"keys typed meanwhile are kept", "ab\x1b[?62;4c\r", true, PictureMode::sixel, "ab\r"},
      {"an arrow key is not an answer", "\x1b[A", false, std::nullopt, "\x1b[A"},
      {"no answer", "", false, std::nullopt, ""},
      {"cut off", "\x1b[?62;4", false, std::nullopt, "\x1b[?62;4"},
  };
  for (const Case& c : cases) {
    frontend::QueryReplies r = frontend::parseQueryReplies(c.bytes);
    EXPECT_EQ(r.complete, c.complete) << c.name;
    EXPECT_EQ(frontend::pictureModeFromReplies(r), c.mode) << c.name;
    EXPECT_EQ(r.other, c.other) << c.name;
  }
}

// The order matters because the device attributes answer marks the exchange complete: a kitty
// reply asked for later could arrive after the wait had ended.
TEST(TerminalQuery, AsksWithTheKittyQueryBeforeTheDeviceAttributes) {
  std::string_view q = frontend::pictureQuery;
  EXPECT_EQ(q.substr(0, 3), "\x1b_G");
  EXPECT_EQ(q.substr(q.size() - 3), "\x1b[c") << "DA1 last: every terminal answers it, closing the exchange";
}

}  // namespace

namespace {

using frontend::PictureMode;

// A pseudo-terminal: the program's side (slave) and the terminal's side (master).
struct Pty {
  int master = -1, slave = -1;
  Pty() {
    openpty(&master, &slave, nullptr, nullptr, nullptr);
    // In the default line mode the answer, which has no newline, would be held back from the
    // slave's reader and echoed to the master.
    termios raw{};
    tcgetattr(slave, &raw);
    cfmakeraw(&raw);
    tcsetattr(slave, TCSANOW, &raw);
  }
  ~Pty() {
    close(master);
    close(slave);
  }
  // The timeout restarts with each read, so it bounds the silence and not the whole call. 0 takes
  // just what is already waiting.
  std::string readAll(int timeoutMs) {
    std::string out;
    pollfd fd{master, POLLIN, 0};
    char buffer[4096];
    while (poll(&fd, 1, timeoutMs) > 0) {
      ssize_t n = read(master, buffer, sizeof buffer);
      if (n <= 0) break;
      out.append(buffer, static_cast<size_t>(n));
    }
    return out;
  }
};

// The program goes on while the answer is awaited: what comes before it is whole is held,
// and the keys among it are handed on with the answer.
TEST(TerminalQuery, TheAnswerIsTakenWhenItIsWholeWithTheKeysHeldMeanwhile) {
  Pty pty;
  frontend::PendingQuery query;
  query.send(pty.slave, 60000);
  EXPECT_EQ(pty.readAll(0), frontend::pictureQuery);
  EXPECT_TRUE(query.pending());
  EXPECT_GT(query.waitMs(), 0);
  query.receive("a\x1b[?63;");
  EXPECT_EQ(query.settle(), std::nullopt) << "half an answer";
  query.receive("4cb");
  std::optional<frontend::QueryReplies> r = query.settle();
  ASSERT_TRUE(r);
  EXPECT_EQ(frontend::pictureModeFromReplies(*r), PictureMode::sixel);
  EXPECT_EQ(r->other, "ab");
  EXPECT_FALSE(query.pending());
  EXPECT_EQ(query.waitMs(), -1);
  EXPECT_EQ(query.settle(), std::nullopt) << "settled once";
}

TEST(TerminalQuery, ATerminalThatDoesNotAnswerIsGivenUpWhenTheTimeIsUp) {
  Pty pty;
  frontend::PendingQuery query;
  query.send(pty.slave, 0);
  query.receive("\x1b[A");  // an arrow key, no answer
  EXPECT_EQ(query.waitMs(), 0);
  std::optional<frontend::QueryReplies> r = query.settle();
  ASSERT_TRUE(r);
  EXPECT_FALSE(r->complete);
  EXPECT_EQ(frontend::pictureModeFromReplies(*r), std::nullopt);
  EXPECT_EQ(r->other, "\x1b[A");
}

// The real program on a terminal that answers nothing: the screen is cleared after the
// query, so nothing a terminal printed of it stays.
TEST(TerminalQuery, TheProgramClearsTheScreenAfterAQueryNoOneAnswered) {
  testing_support::TempDir drive;
  int master = -1;
  // The child gets the slave side as its controlling terminal and standard streams; the parent
  // keeps the master.
  pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
  if (pid == 0) {
    // The child inherits the environment of the test run, so the terminal type is fixed and a
    // surrounding tmux hidden.
    setenv("TERM", "xterm", 1);
    unsetenv("TMUX");
    execl(VELMORA_BINARY, VELMORA_BINARY, "--drive", ("C:=" + drive.path().string()).c_str(),
          static_cast<char*>(nullptr));
    // Reached only when execl fails; _exit ends the child without running on into the rest of the
    // tests.
    _exit(127);
  }
  ASSERT_GT(pid, 0);
  std::string out;
  pollfd fd{master, POLLIN, 0};
  char buffer[4096];
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (out.find("F10 Exit") == std::string::npos && std::chrono::steady_clock::now() < deadline) {
    // The short poll lets the loop look at the deadline again even when the program sends nothing.
    if (poll(&fd, 1, 100) <= 0) continue;
    ssize_t n = read(master, buffer, sizeof buffer);
    if (n <= 0) break;
    out.append(buffer, static_cast<size_t>(n));
  }
  // The program is still running when its panels have appeared, so it is ended here, and waitpid
  // collects it so that no zombie stays.
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
  close(master);
  size_t query = out.find(frontend::pictureQuery);
  ASSERT_NE(query, std::string::npos);
  // The search starts at the query, so a clearing sent before it does not count.
  size_t clear = out.find("\x1b[2J", query);
  ASSERT_NE(clear, std::string::npos);
  EXPECT_LT(clear, out.find("F10 Exit")) << "the panels come after the clearing";
}

}  // namespace
