// Writing into a full directory: the 63 files of trd/disk2.trd copied from the image panel
// into a DOS panel (F5) whose directory already holds 0, 1,000, 5,000, 20,000 or 50,000
// other files, against cp of the same extracted files into a directory of as many, in the
// same run. BM_Extract is the copy alone (goal at 20,000 entries: at most 2x cp);
// BM_ExtractShown is timed to the screen the user sees after it: the copy, then the reading
// of both panels' lists again and the redrawing of the screen that follow it (goal at
// 20,000 entries: at most 1.5x the same into an empty directory).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "doslist/scan.h"
#include "imagepanel/imageload.h"
#include "panel/panel.h"
#include "panel/flags.h"
#include "platform/machine.h"
#include "ratioreporter.h"
#include "shell/program.h"
#include "transfer/copypanels.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

// The shared fixtures: VELMORA_FIXTURES, or the folder beside the repository.
fs::path testImage() {
  const char* folder = std::getenv("VELMORA_FIXTURES");
  fs::path fixtures = folder ? fs::path(folder) : fs::path(__FILE__).parent_path() / "../../shared/fixtures";
  fs::path image = fixtures / "trd/disk2.trd";
  if (!fs::is_regular_file(image)) {
    std::fprintf(stderr, "bench_extract: no test image %s (set VELMORA_FIXTURES)\n", image.c_str());
    std::exit(1);
  }
  return image;
}

// Answers every question with Enter (its first answer): two records of the image share a
// name, and the second asks whether to replace the first.
class EnterKeys : public platform::Host {
 public:
  void waitForKey(platform::Machine& machine) override { machine.keyboard.push({0x0D, 0x1C}); }
  void sleep(platform::Machine&, unsigned) override {}
  [[noreturn]] void terminate(platform::Machine&, int) override { std::abort(); }
};

void fill(const fs::path& directory, int entries) {
  fs::create_directories(directory);
  const std::string notes(100, 'n');
  char name[32];
  for (int i = 0; i < entries; ++i) {
    std::snprintf(name, sizeof name, "notes%06d.txt", i);
    std::ofstream(directory / name) << notes;
  }
}

// A drive with SRC\DISK2.TRD and DST\ of that many other files, the image shown in one
// panel and DST\ in the other.
struct Drive {
  fs::path root;
  platform::Machine machine;
  EnterKeys host;
  std::unique_ptr<Panel> sourcePanel, targetPanel;  // made once the machine is in place

  explicit Drive(int entries) {
    char name[] = "/tmp/bench-extract-XXXXXX";
    root = mkdtemp(name);
    fs::create_directories(root / "SRC");
    fs::copy_file(testImage(), root / "SRC/DISK2.TRD");
    fs::permissions(root / "SRC/DISK2.TRD", fs::perms::owner_write, fs::perm_options::add);
    fill(root / "DST", entries);
    machine.dos.mount('C', root, platform::dos::HostDriveKind::fixed);
    machine.dos.setCurrentFromHost(root);
    machine.host = &host;
    platform::installMachine(&machine);
    sourcePanel = std::make_unique<Panel>(0, 1, 40, 23);
    targetPanel = std::make_unique<Panel>(40, 1, 40, 23);
    Panel& source = *sourcePanel;
    Panel& target = *targetPanel;
    source.path = "C:\\SRC\\";
    scanDirectory(source);
    for (uint16_t i = 1; i <= source.dosCount; ++i)
      if (source.dosRow(i).kind == DiskImage) source.dosCursor = i;
    source.mode = imageMode;
    source.containerName = source.entryFileName(source.dosCursor);
    source.imageCursor = 1;
    loadImagePanel(source);
    target.path = "C:\\DST\\";
    scanDirectory(target);
  }
  ~Drive() {
    sourcePanel.reset();
    targetPanel.reset();
    platform::installMachine(nullptr);
    fs::remove_all(root);
  }

  // The extracted files, removed as the program removes files.
  void removeExtracted() {
    for (const auto& entry : fs::directory_iterator(root / "DST")) {
      std::string host = entry.path().filename().string();
      if (host.starts_with("notes")) continue;
      machine.dos.erase("C:\\DST\\" + host);
    }
  }
};

void extract(benchmark::State& state, bool shown) {
  Drive drive(static_cast<int>(state.range(0)));
  size_t written = 0;
  for (auto _ : state) {
    state.PauseTiming();
    drive.removeExtracted();
    for (uint16_t i = 1; i <= drive.sourcePanel->imageCount; ++i) {
      ImageEntry& row = drive.sourcePanel->imageRow(i);
      if (row.selected) continue;
      row.selected = 1;
      drive.sourcePanel->imageSelectedCount += 1;
      drive.sourcePanel->imageSelectedBytes += row.header.length;
    }
    state.ResumeTiming();
    copyBetweenPanels(*drive.sourcePanel, *drive.targetPanel);
    if (!shown) continue;
    // As the next pass of the main loop honours it.
    if (reloadPending) reloadPanels(*drive.sourcePanel, *drive.targetPanel);
    redrawScreen(*drive.sourcePanel, *drive.targetPanel);
  }
  for (const auto& entry : fs::directory_iterator(drive.root / "DST"))
    written += !entry.path().filename().string().starts_with("notes");
  if (written == 0) state.SkipWithError("nothing was extracted");
  state.counters["files written"] = static_cast<double>(written);
}

void BM_Extract(benchmark::State& state) { extract(state, false); }
void BM_ExtractShown(benchmark::State& state) { extract(state, true); }

// cp of the files that the copy into an empty directory wrote.
void BM_CpBaseline(benchmark::State& state) {
  Drive drive(0);
  for (uint16_t i = 1; i <= drive.sourcePanel->imageCount; ++i) drive.sourcePanel->imageRow(i).selected = 1;
  drive.sourcePanel->imageSelectedCount = drive.sourcePanel->imageCount;
  copyBetweenPanels(*drive.sourcePanel, *drive.targetPanel);
  std::vector<std::string> arguments{"cp"};
  for (const auto& entry : fs::directory_iterator(drive.root / "DST")) arguments.push_back(entry.path().string());
  fs::path into = drive.root / "INTO";
  fill(into, static_cast<int>(state.range(0)));
  arguments.push_back(into.string());
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  for (auto _ : state) {
    state.PauseTiming();
    for (size_t i = 1; i + 1 < arguments.size(); ++i) fs::remove(into / fs::path(arguments[i]).filename());
    state.ResumeTiming();
    pid_t pid = 0;
    if (posix_spawnp(&pid, "cp", nullptr, nullptr, argv.data(), environ) != 0) {
      state.SkipWithError("cp could not be started");
      break;
    }
    int status = 0;
    waitpid(pid, &status, 0);
  }
}

}  // namespace

BENCHMARK(BM_Extract)->Arg(0)->Arg(1000)->Arg(5000)->Arg(20000)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExtractShown)->Arg(0)->Arg(1000)->Arg(5000)->Arg(20000)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CpBaseline)->Arg(0)->Arg(20000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  bench_support::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  auto empty = reporter.realTime("BM_ExtractShown/0");
  auto shown = reporter.realTime("BM_ExtractShown/20000");
  auto full = reporter.realTime("BM_Extract/20000");
  auto cp = reporter.realTime("BM_CpBaseline/20000");
  if (empty && shown && *empty > 0)
    std::printf("ratio 20,000 entries / empty, reload and redraw included: %.2f (goal: at most 1.5)\n", *shown / *empty);
  if (full && cp && *cp > 0) std::printf("ratio 20,000 entries / cp, the copy alone: %.2f (goal: at most 2)\n", *full / *cp);
  benchmark::Shutdown();
  return 0;
}
