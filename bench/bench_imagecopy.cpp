// F5 from an image panel into an image panel: the 63 files of trd/disk2.trd added one after
// another to a new image, as the copy does, against cp of the image in the same run.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/machine.h"
#include "ratioreporter.h"
#include "runcp.h"
#include "zxformats/imagewriter.h"
#include "zxformats/trdos.h"

namespace {

namespace fs = std::filesystem;

// Both the count the source image has to report and the bound of the copy loop, which takes
// records 0 to 62.
constexpr int sourceFiles = 63;

// A Machine with C: on a fresh directory holding the source image and a new, empty one.
struct BenchDrive {
  fs::path directory;
  platform::Machine machine;

  BenchDrive() {
    const char* folder = std::getenv("VELMORA_FIXTURES");
    fs::path fixtures = folder ? fs::path(folder) : fs::path(__FILE__).parent_path() / "../../shared/fixtures";
    // An array, since mkdtemp writes the final name over the X's.
    char name[] = "/tmp/bench-imagecopy-XXXXXX";
    directory = mkdtemp(name);
    fs::copy_file(fixtures / "trd/disk2.trd", directory / "DISK2.TRD");
    // copy_file carries the permissions over too, so a read-only fixture would give a read-only
    // copy.
    fs::permissions(directory / "DISK2.TRD", fs::perms::owner_write, fs::perm_options::add);
    machine.dos.mount('C', directory, platform::dos::HostDriveKind::fixed);
    machine.dos.setCurrentFromHost(directory);
    platform::installMachine(&machine);
    // Takes a DOS path and no Machine, so it comes after the mount and the install.
    createImage("C:\\EMPTY.TRD", "bench");
  }
  ~BenchDrive() {
    // The machine member is destroyed only after this body, so it is uninstalled while it still
    // exists.
    platform::installMachine(nullptr);
    fs::remove_all(directory);
  }
};

BenchDrive& benchDrive() {
  // Built on the first call and shared by both benchmarks, however often the library calls them to
  // settle the iteration count.
  static BenchDrive drive;
  return drive;
}

using bench_support::runCp;

void BM_CopyImageFilesIntoImage(benchmark::State& state) {
  BenchDrive& drive = benchDrive();
  // An error set before the loop makes the loop run no iterations.
  if (getFileCount("C:\\DISK2.TRD") != sourceFiles) state.SkipWithError("no disk2.trd of 63 files");
  for (auto _ : state) {
    state.PauseTiming();
    // Every pass starts from the empty image, untimed; without this the second would start with 63
    // files already in NEW.TRD.
    fs::copy_file(drive.directory / "EMPTY.TRD", drive.directory / "NEW.TRD", fs::copy_options::overwrite_existing);
    state.ResumeTiming();
    for (int record = 0; record < sourceFiles; ++record)
      if (addImageFileToImage("C:\\DISK2.TRD", static_cast<uint8_t>(record), "C:\\NEW.TRD") != addOk)
        state.SkipWithError("a file did not go in");
  }
}

void BM_CopyImageWithCp(benchmark::State& state) {
  BenchDrive& drive = benchDrive();
  for (auto _ : state) runCp(drive.directory / "DISK2.TRD", drive.directory / "COPY.TRD");
}

BENCHMARK(BM_CopyImageFilesIntoImage)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CopyImageWithCp)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  bench_support::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  auto copy = reporter.realTime("BM_CopyImageFilesIntoImage");
  auto cp = reporter.realTime("BM_CopyImageWithCp");
  // A benchmark filtered out on the command line leaves its result empty, and no ratio is printed;
  // 6 ms against 2 ms prints 3.00.
  if (copy && cp && *cp > 0)
    std::printf("F5 of 63 files into an image %.2f ms, cp of the image %.2f ms: ratio %.2f\n", *copy, *cp, *copy / *cp);
  benchmark::Shutdown();
  return 0;
}
