// The terminal renderer's output for a typical two-panel screen: bytes for one changed
// cell (goal: 40 or fewer), bytes for a full 80x25 repaint in 16 colours (goal: 8 KiB
// or fewer), and the time a present takes (taking the frame out of video memory and
// rendering it).
#include <benchmark/benchmark.h>

#include <string>

#include "frontend/shownscreen.h"
#include "frontend/terminal/renderer.h"

namespace {

using frontend::ColourDepth;

void put(platform::Video& video, int x, int y, std::string_view text, uint8_t attribute) {
  for (char c : text) {
    video.text[(y * 80 + x) * 2] = static_cast<uint8_t>(c);
    video.text[(y * 80 + x) * 2 + 1] = attribute;
    ++x;
  }
}

// A screen as the program draws it: title line, two framed panels of three name
// columns with files in their kind colours and a cursor row, and the key bar.
platform::Video typicalScreen() {
  platform::Video video;
  put(video, 0, 0, std::string(80, ' '), 0x7F);
  put(video, 30, 0, "Velmora  C:\\GAMES\\ZX\\", 0x7F);
  for (int panel = 0; panel < 2; ++panel) {
    int left = panel * 40;
    put(video, left, 1, "\xC9" + std::string(38, '\xCD') + "\xBB", 0x1F);
    put(video, left + 14, 1, " C:\\GAMES\\ ", 0x3F);
    for (int y = 2; y < 23; ++y) {
      put(video, left, y, "\xBA" + std::string(38, ' ') + "\xBA", 0x1F);
      put(video, left + 13, y, "\xB3", 0x1F);
      put(video, left + 26, y, "\xB3", 0x1F);
    }
    put(video, left + 4, 2, "Name", 0x1E);
    put(video, left + 17, 2, "Name", 0x1E);
    put(video, left + 30, 2, "Name", 0x1E);
    static const uint8_t kinds[] = {0x1F, 0x1B, 0x1A, 0x1C, 0x1D, 0x13, 0x12};
    for (int column = 0; column < 3; ++column)
      for (int row = 0; row < 16; ++row) {
        int n = column * 16 + row;
        std::string name = "GAME" + std::to_string(n) + ".TRD";
        name.resize(12, ' ');
        put(video, left + 1 + column * 13, 3 + row, name, kinds[n % 7]);
      }
    put(video, left, 19, "\xC7" + std::string(38, '\xC4') + "\xB6", 0x1F);
    put(video, left + 1, 20, "ELITE    TRD   655360 12.03.94", 0x1F);
    put(video, left + 1, 21, "Bytes free: 1234567 on drive C:", 0x1F);
    put(video, left, 22, "\xC8" + std::string(38, '\xCD') + "\xBC", 0x1F);
  }
  put(video, 41, 5, "GAME2.TRD   ", 0x3A);  // the cursor row of the active panel
  put(video, 0, 24, std::string(80, ' '), 0x70);
  put(video, 0, 24, "F1 Help\xB3" "F4 New TRD\xB3" "F5 Copy\xB3" "F6 Move\xB3" "F8 Delete\xB3" "F10 Exit", 0x70);
  return video;
}

void oneChangedCell(benchmark::State& state) {
  platform::Video video = typicalScreen();
  frontend::TextFrame before = frontend::captureTextFrame(video);
  video.text[(10 * 80 + 50) * 2] = 'X';
  size_t bytes = 0;
  for (auto _ : state) {
    frontend::TextFrame after = frontend::captureTextFrame(video);
    std::string out = frontend::renderText(&before, after, ColourDepth::ansi16);
    bytes = out.size();
    benchmark::DoNotOptimize(out);
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(oneChangedCell);

void fullRepaint(benchmark::State& state) {
  auto depth = static_cast<ColourDepth>(state.range(0));
  platform::Video video = typicalScreen();
  size_t bytes = 0;
  for (auto _ : state) {
    frontend::TextFrame frame = frontend::captureTextFrame(video);
    std::string out = frontend::renderText(nullptr, frame, depth);
    bytes = out.size();
    benchmark::DoNotOptimize(out);
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(fullRepaint)
    ->ArgName("depth")  // 0: 16 colours, 1: 256 colours, 2: 24-bit
    ->Arg(static_cast<int>(ColourDepth::ansi16))
    ->Arg(static_cast<int>(ColourDepth::palette256))
    ->Arg(static_cast<int>(ColourDepth::trueColour));

// One step of a fade: every colour of the DAC changes, so every cell is sent again.
void fadeStep(benchmark::State& state) {
  platform::Video video = typicalScreen();
  frontend::TextFrame before = frontend::captureTextFrame(video);
  video.outPort(platform::dacWriteIndexPort, 0);
  for (int i = 0; i < 768; ++i) video.outPort(platform::dacDataPort, static_cast<uint8_t>(i % 64 * 9 / 10));
  size_t bytes = 0;
  for (auto _ : state) {
    frontend::TextFrame after = frontend::captureTextFrame(video);
    std::string out = frontend::renderText(&before, after, ColourDepth::trueColour);
    bytes = out.size();
    benchmark::DoNotOptimize(out);
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(fadeStep);

}  // namespace

BENCHMARK_MAIN();
