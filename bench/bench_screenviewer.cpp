// One offset key in the screen viewer, from the key to the terminal output ready to write:
// the viewer moves the picture and draws it into graphics memory, then the terminal front
// end turns the picture into its symbol mosaic. A held-down key repeats about every 30 ms,
// so one key must take less than that to keep up.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "frontend/terminal/picture.h"
#include "platform/machine.h"
#include "panel/panel.h"
#include "viewers/screenviewer.h"

namespace {

// Presents the picture as the terminal host does before every key wait, then types the
// next offset key: Down and Up in turn, so that every key draws a different picture.
class KeyRepeatHost : public platform::Host {
 public:
  KeyRepeatHost(benchmark::State& state, frontend::TerminalGeometry geometry, frontend::ColourDepth depth)
      : state_(state), geometry_(geometry), depth_(depth) {}
  void waitForKey(platform::Machine& machine) override {
    std::string output = frontend::renderPicture(machine.video, geometry_, frontend::PictureMode::symbols, depth_);
    benchmark::DoNotOptimize(output.data());
    bytes_ += output.size();
    if (state_.KeepRunning()) {
      machine.keyboard.push({0, down_ ? uint8_t{0x50} : uint8_t{0x48}});
      down_ = !down_;
    } else {
      machine.keyboard.push({0x1B, 0x01});
    }
  }
  void sleep(platform::Machine&, unsigned) override {}
  [[noreturn]] void terminate(platform::Machine&, int code) override { std::exit(code); }
  size_t bytes() const { return bytes_; }

 private:
  benchmark::State& state_;
  frontend::TerminalGeometry geometry_;
  frontend::ColourDepth depth_;
  bool down_ = true;
  size_t bytes_ = 0;
};

// The test picture from the shared fixtures (VELMORA_FIXTURES, or the folder beside the
// repository). Without it the figure would measure a blank picture: stop instead.
std::vector<uint8_t> fixtureScreen() {
  const char* folder = std::getenv("VELMORA_FIXTURES");
  auto fixtures = folder ? std::filesystem::path(folder) : std::filesystem::path(__FILE__).parent_path() / "../../shared/fixtures";
  auto file = fixtures / "scr/saboteur2.scr";
  std::ifstream in(file, std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (bytes.size() != 6912) {
    std::fprintf(stderr, "bench_screenviewer: no test picture of 6,912 bytes at %s (set VELMORA_FIXTURES)\n",
                 file.c_str());
    std::exit(1);
  }
  return bytes;
}

void offsetKey(benchmark::State& state, int columns, int rows, frontend::ColourDepth depth) {
  platform::Machine machine;
  std::filesystem::path drive = std::filesystem::temp_directory_path();
  machine.dos.mount('C', drive, platform::dos::HostDriveKind::fixed);
  machine.dos.setCurrentFromHost(drive);
  KeyRepeatHost host(state, frontend::TerminalGeometry{columns, rows, 0, 0}, depth);
  machine.host = &host;
  platform::installMachine(&machine);

  Panel panel(40, 1, 40, 23);
  std::vector<uint8_t> screen = fixtureScreen();
  std::copy(screen.begin(), screen.end(), panel.loadedFile.data);
  panel.loadedFile.header.length = 6912;
  viewScreen(panel);  // runs until the host runs out of iterations and types Esc

  state.counters["terminal bytes/key"] =
      benchmark::Counter(static_cast<double>(host.bytes()), benchmark::Counter::kAvgIterations);
  platform::installMachine(nullptr);
}

void BM_ScreenViewerKey_80x25(benchmark::State& state) { offsetKey(state, 80, 25, frontend::ColourDepth::trueColour); }
void BM_ScreenViewerKey_200x60(benchmark::State& state) { offsetKey(state, 200, 60, frontend::ColourDepth::trueColour); }
// The bytes of a key in each colour depth the terminal may have.
void BM_ScreenViewerKey_80x25_16(benchmark::State& state) { offsetKey(state, 80, 25, frontend::ColourDepth::ansi16); }
void BM_ScreenViewerKey_80x25_256(benchmark::State& state) {
  offsetKey(state, 80, 25, frontend::ColourDepth::palette256);
}

// The viewer's own part of a key: the whole picture redrawn into graphics memory.
void BM_DrawSpectrumScreen(benchmark::State& state) {
  platform::Machine machine;
  platform::installMachine(&machine);
  machine.setVideoMode(0x13);
  std::vector<uint8_t> data = fixtureScreen();
  data.resize(dataBufferSize, 0);
  LoadedFile file{{}, data.data(), 0};
  file.header.length = 6912;
  uint16_t offset = 0;
  for (auto _ : state) {
    drawSpectrumScreen(file, offset);
    offset ^= 1;
    benchmark::DoNotOptimize(machine.video.graphics.data());
  }
  platform::installMachine(nullptr);
}

}  // namespace

BENCHMARK(BM_ScreenViewerKey_80x25)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScreenViewerKey_200x60)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScreenViewerKey_80x25_16)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScreenViewerKey_80x25_256)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawSpectrumScreen)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
