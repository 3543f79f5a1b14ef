// The first frame of the program in a terminal, from the start of the process to the
// panels on the screen: in a terminal that answers the picture query at once, and in one
// that answers nothing. Goal: the silent terminal's first frame at most 50 ms later.
#include <benchmark/benchmark.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

#include "frontend/terminal/terminalquery.h"
#include "ratioreporter.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Seconds from the start of the program to the key bar on its screen, or a negative
// number when it did not come. The terminal answers as a VT340 when answering is set.
double firstFrame(const fs::path& drive, bool answering) {
  int master = -1;
  winsize size{25, 80, 0, 0};
  Clock::time_point start = Clock::now();
  pid_t pid = forkpty(&master, nullptr, nullptr, &size);
  if (pid == 0) {
    setenv("TERM", "xterm-256color", 1);
    unsetenv("TMUX");
    unsetenv("COLORTERM");
    std::string drives = "C:=" + drive.string();
    execl(VELMORA_BINARY, VELMORA_BINARY, "--drive", drives.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  if (pid < 0) return -1;
  std::string out;
  bool answered = false;
  double seconds = -1;
  pollfd fd{master, POLLIN, 0};
  char buffer[4096];
  Clock::time_point deadline = start + std::chrono::seconds(10);
  while (Clock::now() < deadline) {
    if (poll(&fd, 1, 100) <= 0) continue;
    ssize_t n = read(master, buffer, sizeof buffer);
    if (n <= 0) break;
    out.append(buffer, static_cast<size_t>(n));
    if (answering && !answered && out.find(frontend::pictureQuery) != std::string::npos) {
      constexpr std::string_view answer = "\x1b[?63;1;2;4;6;9;15;16;22;28c";
      answered = write(master, answer.data(), answer.size()) == static_cast<ssize_t>(answer.size());
    }
    if (out.find("F10 Exit") != std::string::npos) {
      seconds = std::chrono::duration<double>(Clock::now() - start).count();
      break;
    }
  }
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
  close(master);
  return seconds;
}

void firstFrameIn(benchmark::State& state, bool answering) {
  fs::path drive = fs::temp_directory_path() / ("velmora-bench-frame-" + std::to_string(getpid()));
  fs::create_directories(drive);
  for (auto _ : state) {
    double seconds = firstFrame(drive, answering);
    if (seconds < 0) {
      state.SkipWithError("no first frame");
      break;
    }
    state.SetIterationTime(seconds);
  }
  fs::remove_all(drive);
}

void BM_FirstFrameAnswered(benchmark::State& state) { firstFrameIn(state, true); }
void BM_FirstFrameUnanswered(benchmark::State& state) { firstFrameIn(state, false); }

}  // namespace

BENCHMARK(BM_FirstFrameAnswered)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstFrameUnanswered)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  bench_support::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  auto answered = reporter.realTime("BM_FirstFrameAnswered");
  auto unanswered = reporter.realTime("BM_FirstFrameUnanswered");
  if (answered && unanswered)
    std::printf("unanswered - answered: %.1f ms (goal: at most 50)\n", *unanswered - *answered);
  benchmark::Shutdown();
  return 0;
}
