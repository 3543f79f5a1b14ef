// Bytes the terminal renderer writes for one cursor key in a full DOS panel (goal: 150 or
// fewer in 16 colours), beside the bytes of a full repaint of the same screen, both from
// the program's own drawing of two panels over a directory of 60 tape files.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "dospanel/doskeys.h"
#include "doslist/dosdisplay.h"
#include "doslist/scan.h"
#include "doslist/sort.h"
#include "frontend/shownscreen.h"
#include "frontend/terminal/renderer.h"
#include "platform/machine.h"
#include "screen/dialogs.h"
#include "screen/keys.h"
#include "panel/flags.h"
#include "panel/panel.h"

namespace {

namespace fs = std::filesystem;
using frontend::ColourDepth;

struct Session {
  fs::path directory = fs::temp_directory_path() / ("velmora-bench-key-" + std::to_string(getpid()));
  platform::Machine machine;
  Session() {
    fs::create_directories(directory);
    for (int i = 0; i < 60; ++i) std::ofstream(directory / ("GAME" + std::to_string(100 + i) + ".TAP")) << std::string(100, 't');
    machine.dos.mount('C', directory, platform::dos::HostDriveKind::fixed);
    machine.dos.setCurrentFromHost(directory);
    platform::installMachine(&machine);
  }
  ~Session() {
    platform::installMachine(nullptr);
    fs::remove_all(directory);
  }
};

void drawBoth(Panel& left, Panel& right) {
  drawTitleLine();
  drawKeyBar(keyBarText);
  drawDosPanel(left);
  drawDosPanel(right);
}

void cursorKey(benchmark::State& state, ColourDepth depth) {
  Session session;
  Panel left(0, 1, 40, 23), right(40, 1, 40, 23);
  for (Panel* panel : {&left, &right}) {
    scanDirectory(*panel);
    sortDosEntries(*panel);
    panel->dosCursor = 1;
  }
  right.isActive = 1;
  drawBoth(left, right);
  size_t keyBytes = 0, repaintBytes = 0;
  for (auto _ : state) {
    frontend::TextFrame before = frontend::captureTextFrame(session.machine.video);
    lastKeyExtended = 1;
    lastKeyCode = right.dosCursor == right.dosCount ? scanHome : scanDown;
    handleDosKey(right);
    frontend::TextFrame after = frontend::captureTextFrame(session.machine.video);
    std::string bytes = frontend::renderText(&before, after, depth);
    keyBytes = bytes.size();
    repaintBytes = frontend::renderText(nullptr, after, depth).size();
    benchmark::DoNotOptimize(bytes);
  }
  state.counters["bytes per cursor key"] = static_cast<double>(keyBytes);
  state.counters["bytes per full repaint"] = static_cast<double>(repaintBytes);
}

}  // namespace

BENCHMARK_CAPTURE(cursorKey, ansi16, ColourDepth::ansi16)->Iterations(20);
BENCHMARK_CAPTURE(cursorKey, palette256, ColourDepth::palette256)->Iterations(20);
BENCHMARK_CAPTURE(cursorKey, trueColour, ColourDepth::trueColour)->Iterations(20);
BENCHMARK_MAIN();
