// Bytes the terminal renderer writes for one cursor key in a full DOS panel (goal: 150 or
// fewer in 16 colours), beside the bytes of a full repaint of the same screen, both from
// the program's own drawing of two panels over a directory of 60 tape files. Past the
// first page (Down from the last slot) every key scrolls the three columns: the figure
// there is judged per changed cell, over the Spectrum files of the shared fixture folder
// copied under their own names (goals: at most 2.0 bytes a cell in 16 colours, 2.5 in 256),
// and over 200 tape files of random names, all of one colour, as a second figure.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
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

enum class Names : uint8_t { numbered, random, fixtures };

// The shared fixtures: VELMORA_FIXTURES, or the folder beside the repository.
fs::path fixtureFolder() {
  const char* folder = std::getenv("VELMORA_FIXTURES");
  fs::path fixtures = folder ? fs::path(folder) : fs::path(__FILE__).parent_path() / "../../shared/fixtures";
  if (!fs::is_directory(fixtures / "trd")) {
    std::fprintf(stderr, "bench_cursorkey: no fixture folder %s (set VELMORA_FIXTURES)\n", fixtures.c_str());
    std::exit(1);
  }
  return fixtures;
}

// Every file of the fixture folder's kinds that a DOS panel lists, flat under its own name.
void copyFixtures(const fs::path& into) {
  for (const char* kind : {"hobeta", "scr", "tap", "trd", "z80"})
    for (const fs::directory_entry& file : fs::directory_iterator(fixtureFolder() / kind))
      if (file.is_regular_file()) fs::copy_file(file.path(), into / file.path().filename(), fs::copy_options::skip_existing);
}

struct Session {
  fs::path directory = fs::temp_directory_path() / ("velmora-bench-key-" + std::to_string(getpid()));
  platform::Machine machine;
  // files GAME100.TAP and on; or 8 random capitals each, unlike their neighbours, so that
  // a row that moves changes most of the cells of its slot; or the fixtures themselves.
  Session(int files, Names names) {
    fs::create_directories(directory);
    if (names == Names::fixtures) copyFixtures(directory);
    uint32_t seed = 12345;
    for (int i = 0; i < files && names != Names::fixtures; ++i) {
      std::string name = "GAME" + std::to_string(100 + i);
      if (names == Names::random) {
        name.clear();
        for (int k = 0; k < 8; ++k) {
          seed = seed * 1103515245 + 12345;
          name.push_back(static_cast<char>('A' + (seed >> 16) % 26));
        }
      }
      std::ofstream(directory / (name + ".TAP")) << std::string(100, 't');
    }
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

size_t changedCells(const frontend::TextFrame& before, const frontend::TextFrame& after) {
  size_t cells = 0;
  for (size_t i = 0; i < before.characters.size(); ++i)
    cells += before.characters[i] != after.characters[i] || before.attributes[i] != after.attributes[i];
  return cells;
}

// files: the directory's size; pastFirstPage: the keys go Down from the last slot of the
// page (each one scrolls), else Down through the first page.
void cursorKey(benchmark::State& state, ColourDepth depth, int files, Names names) {
  bool pastFirstPage = names != Names::numbered;
  Session session(files, names);
  Panel left(0, 1, 40, 23), right(40, 1, 40, 23);
  for (Panel* panel : {&left, &right}) {
    scanDirectory(*panel);
    sortDosEntries(*panel);
    panel->dosCursor = 1;
  }
  right.isActive = 1;
  if (pastFirstPage) right.dosCursor = entriesPerPage;
  drawBoth(left, right);
  // The terminal as the renderer's bytes leave it, carried from key to key as the terminal
  // front end carries it. The figures are the means over the keys after the first, which
  // starts from a terminal of which nothing is known.
  frontend::TerminalState terminal;
  size_t keyBytes = 0, repaintBytes = 0, cells = 0, keys = 0;
  bool first = true;
  for (auto _ : state) {
    frontend::TextFrame before = frontend::captureTextFrame(session.machine.video);
    lastKeyExtended = 1;
    lastKeyCode = right.dosCursor == right.dosCount ? scanHome : scanDown;
    if (pastFirstPage && right.dosCursor == right.dosCount) {
      // Back to the last slot of the first page, unmeasured.
      right.dosCursor = entriesPerPage;
      right.dosTop = 1;
      drawBoth(left, right);
      frontend::TextFrame back = frontend::captureTextFrame(session.machine.video);
      frontend::renderText(&before, back, depth, terminal);
      before = back;
      lastKeyCode = scanDown;
    }
    handleDosKey(right);
    frontend::TextFrame after = frontend::captureTextFrame(session.machine.video);
    std::string bytes = frontend::renderText(&before, after, depth, terminal);
    if (!first) {
      keyBytes += bytes.size();
      cells += changedCells(before, after);
      ++keys;
    }
    first = false;
    repaintBytes = frontend::renderText(nullptr, after, depth).size();
    benchmark::DoNotOptimize(bytes);
  }
  state.counters["bytes per cursor key"] = static_cast<double>(keyBytes) / std::max<size_t>(keys, 1);
  state.counters["bytes per full repaint"] = static_cast<double>(repaintBytes);
  state.counters["changed cells"] = static_cast<double>(cells) / std::max<size_t>(keys, 1);
  state.counters["bytes per changed cell"] = cells > 0 ? static_cast<double>(keyBytes) / cells : 0;
}

}  // namespace

BENCHMARK_CAPTURE(cursorKey, ansi16, ColourDepth::ansi16, 60, Names::numbered)->Iterations(20);
BENCHMARK_CAPTURE(cursorKey, palette256, ColourDepth::palette256, 60, Names::numbered)->Iterations(20);
BENCHMARK_CAPTURE(cursorKey, trueColour, ColourDepth::trueColour, 60, Names::numbered)->Iterations(20);
BENCHMARK_CAPTURE(cursorKey, pastFirstPage_ansi16, ColourDepth::ansi16, 0, Names::fixtures)->Iterations(20);
BENCHMARK_CAPTURE(cursorKey, pastFirstPage_palette256, ColourDepth::palette256, 0, Names::fixtures)->Iterations(20);
BENCHMARK_CAPTURE(cursorKey, pastFirstPage_trueColour, ColourDepth::trueColour, 0, Names::fixtures)->Iterations(20);
BENCHMARK_CAPTURE(cursorKey, pastFirstPageRandom_ansi16, ColourDepth::ansi16, 200, Names::random)->Iterations(20);
BENCHMARK_CAPTURE(cursorKey, pastFirstPageRandom_palette256, ColourDepth::palette256, 200, Names::random)
    ->Iterations(20);
BENCHMARK_CAPTURE(cursorKey, pastFirstPageRandom_trueColour, ColourDepth::trueColour, 200, Names::random)
    ->Iterations(20);
BENCHMARK_MAIN();
