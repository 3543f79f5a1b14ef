// Scanning and sorting a directory of 5,000 files: 2,500 Spectrum files (300 disk images,
// sparse, 1,000 Hobeta files, 600 screens, 600 tape files) and 2,500 others, against
// `ls -l` of the same directory, in the same run. The program prints the ratio of the two
// at the end; the goal is a scan and sort that take at most twice as long.
//
// Also measured, to show where the time goes: the directory search alone, and the sort
// alone next to a direct exchange sort of the same rows.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "doslist/scan.h"
#include "doslist/sort.h"
#include "platform/machine.h"
#include "ratioreporter.h"
#include "panel/panel.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr int diskImages = 300;
constexpr int hobetaFiles = 1000;
constexpr int screens = 600;
constexpr int tapes = 600;
constexpr int otherFiles = 2500;
constexpr int spectrumFiles = diskImages + hobetaFiles + screens + tapes;

// A host that never has a key: the scan of this directory asks nothing.
class NoKeys : public platform::Host {
 public:
  void waitForKey(platform::Machine&) override { std::abort(); }
  void sleep(platform::Machine&, unsigned) override {}
  [[noreturn]] void terminate(platform::Machine&, int) override { std::abort(); }
};

void writeBytes(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string hobeta(int i, std::mt19937& random) {
  std::string bytes = "game" + std::to_string(i % 10000);
  bytes.resize(8, ' ');
  bytes.push_back(i % 2 ? 'C' : 'B');
  uint8_t sectors = static_cast<uint8_t>(1 + random() % 40);
  uint16_t length = static_cast<uint16_t>(sectors * 256 - random() % 200);
  for (uint16_t word : {uint16_t{32768}, length}) {
    bytes.push_back(static_cast<char>(word & 0xFF));
    bytes.push_back(static_cast<char>(word >> 8));
  }
  bytes.push_back(0);
  bytes.push_back(static_cast<char>(sectors));
  unsigned sum = 0;
  for (int k = 0; k < 15; ++k) sum += static_cast<uint8_t>(bytes[k]);
  uint16_t check = static_cast<uint16_t>(sum * 257 + 105);
  bytes.push_back(static_cast<char>(check & 0xFF));
  bytes.push_back(static_cast<char>(check >> 8));
  bytes.append(sectors * 256u, static_cast<char>(i));
  return bytes;
}

// Names as a collection has them: 8.3 names and longer ones that need an alias.
std::string hostName(const char* stem, int i, const char* extension) {
  char name[64];
  if (i % 5 < 3)
    std::snprintf(name, sizeof name, "%.2s%05d.%s", stem, i, extension);
  else
    std::snprintf(name, sizeof name, "%s collection part %d.%s", stem, i, extension);
  return name;
}

// The directory, made once, and a Machine with C: on it.
struct BenchDrive {
  fs::path directory;
  platform::Machine machine;
  NoKeys host;

  BenchDrive() {
    char name[] = "/tmp/bench-scan-XXXXXX";
    directory = mkdtemp(name);
    std::mt19937 random(2500);
    for (int i = 0; i < diskImages; ++i) {
      fs::path path = directory / hostName("Disk", i, "trd");
      // Only the system sector is written; the rest of the image is a hole.
      std::string diskInfo(256, '\0');
      diskInfo[227] = 0x16;
      diskInfo[228] = static_cast<char>(i % 100);
      diskInfo[231] = 0x10;
      writeBytes(path, std::string(2048, '\0') + diskInfo);
      fs::resize_file(path, 655360);
    }
    for (int i = 0; i < hobetaFiles; ++i)
      writeBytes(directory / hostName("Hobeta", i, i % 2 ? "$C" : "$B"), hobeta(i, random));
    for (int i = 0; i < screens; ++i)
      writeBytes(directory / hostName("Screen", i, "scr"), std::string(6912, static_cast<char>(i)));
    for (int i = 0; i < tapes; ++i)
      writeBytes(directory / hostName("Tape", i, "tap"), std::string(100 + random() % 50000, '\x13'));
    const char* extensions[] = {"txt", "doc", "zip", "exe", "bin", "asm", "png"};
    for (int i = 0; i < otherFiles; ++i)
      writeBytes(directory / hostName("Other", i, extensions[i % 7]), std::string(18 + random() % 5000, 'o'));

    machine.dos.mount('C', directory, platform::dos::HostDriveKind::fixed);
    machine.dos.setCurrentFromHost(directory);
    machine.host = &host;
    platform::installMachine(&machine);
  }
  ~BenchDrive() {
    platform::installMachine(nullptr);
    fs::remove_all(directory);
  }
};

BenchDrive& benchDrive() {
  static BenchDrive drive;
  return drive;
}

Panel& benchPanel() {
  benchDrive();
  static Panel panel(0, 1, 40, 23);
  panel.path = "C:\\";
  return panel;
}

void BM_ScanAndSort(benchmark::State& state) {
  Panel& panel = benchPanel();
  for (auto _ : state) {
    scanDirectory(panel);
    sortDosEntries(panel);
  }
  if (panel.dosCount != spectrumFiles) state.SkipWithError("the scan listed the wrong files");
}

void BM_LsLong(benchmark::State& state) {
  std::string directory = benchDrive().directory.string();
  char ls[] = "ls", longFormat[] = "-l";
  char* argv[] = {ls, longFormat, directory.data(), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  for (auto _ : state) {
    pid_t pid = 0;
    if (posix_spawnp(&pid, "ls", &actions, nullptr, argv, environ) != 0) {
      state.SkipWithError("ls could not be started");
      break;
    }
    int status = 0;
    waitpid(pid, &status, 0);
  }
  posix_spawn_file_actions_destroy(&actions);
}

void BM_SearchOnly(benchmark::State& state) {
  benchDrive();
  platform::dos::Dos& dos = platform::machine().dos;
  for (auto _ : state) {
    platform::dos::FindState search;
    platform::dos::FindResult entry;
    int found = 0;
    for (bool more = dos.findFirst("C:\\*.*", 0x37, search, entry); more; more = dos.findNext(search, entry)) ++found;
    benchmark::DoNotOptimize(found);
  }
}

// The scanned rows in search order, to be sorted again and again.
std::vector<DosEntry> searchOrder() {
  Panel& panel = benchPanel();
  scanDirectory(panel);
  return std::vector<DosEntry>(panel.dosEntries, panel.dosEntries + panel.dosCount);
}

void BM_SortOnly(benchmark::State& state) {
  Panel& panel = benchPanel();
  std::vector<DosEntry> rows = searchOrder();
  for (auto _ : state) {
    std::copy(rows.begin(), rows.end(), panel.dosEntries);
    sortDosEntries(panel);
  }
}

// The exchange sort itself, as the order is defined, for comparison.
void BM_DirectExchangeSort(benchmark::State& state) {
  std::vector<DosEntry> rows = searchOrder();
  auto follows = [](const DosEntry& i, const DosEntry& j) {
    if (i.kind != j.kind) return i.kind > j.kind;
    int extension = i.extension.view().compare(j.extension.view());
    if (extension != 0) return extension > 0;
    return i.name.view() != ".." && i.name.view() > j.name.view();
  };
  std::vector<DosEntry> work;
  for (auto _ : state) {
    work = rows;
    for (size_t i = 0; i + 1 < work.size(); ++i)
      for (size_t j = i + 1; j < work.size(); ++j)
        if (follows(work[i], work[j])) std::swap(work[i], work[j]);
    benchmark::DoNotOptimize(work.data());
  }
}

BENCHMARK(BM_ScanAndSort)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LsLong)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SearchOnly)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SortOnly)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DirectExchangeSort)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  bench_support::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  auto scan = reporter.realTime("BM_ScanAndSort");
  auto ls = reporter.realTime("BM_LsLong");
  if (scan && ls && *ls > 0) std::printf("scan and sort / ls -l: %.2f (goal: at most 2)\n", *scan / *ls);
  benchmark::Shutdown();
  return 0;
}
