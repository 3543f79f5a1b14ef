// Packing an image of 127 files of 20 sectors each, every other one deleted, against
// copying the same image file twice with cp, in the same run. The program prints the
// ratio of the two at the end; the goal is a pack that takes at most three times as long.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/machine.h"
#include "ratioreporter.h"
#include "runcp.h"
#include "zxformats/imagepacker.h"
#include "zxformats/imagewriter.h"
#include "zxformats/trdos.h"

namespace {

namespace fs = std::filesystem;

constexpr int benchFiles = 127;
constexpr uint16_t benchSectors = 20;

// A Machine with C: on a fresh directory, and the image to pack made once in it.
struct BenchDrive {
  fs::path directory;
  platform::Machine machine;
  std::string master;  // the bytes of the image before packing

  BenchDrive() {
    char name[] = "/tmp/bench-pack-XXXXXX";
    directory = mkdtemp(name);
    machine.dos.mount('C', directory, platform::dos::HostDriveKind::fixed);
    machine.dos.setCurrentFromHost(directory);
    platform::installMachine(&machine);
    createImage("C:\\IMG.TRD", "bench");
    std::vector<uint8_t> data(dataBufferSize);
    for (int i = 0; i < benchFiles; ++i) {
      for (size_t b = 0; b < data.size(); ++b) data[b] = static_cast<uint8_t>(i * 13 + b);
      LoadedFile file{{}, data.data(), benchSectors};
      char name[9];
      std::snprintf(name, sizeof name, "file%04d", i);
      std::memcpy(file.header.name, name, 8);
      file.header.type = 'C';
      file.header.start = 32768;
      file.header.length = benchSectors * 256;
      appendFile("C:\\IMG.TRD", file);
    }
    for (int i = 1; i < benchFiles; i += 2) markDeleted("C:\\IMG.TRD", static_cast<uint8_t>(i));
    std::ifstream in(directory / "IMG.TRD", std::ios::binary);
    master.assign(std::istreambuf_iterator<char>(in), {});
  }
  ~BenchDrive() {
    platform::installMachine(nullptr);
    fs::remove_all(directory);
  }
  void resetImage() const {
    std::ofstream out(directory / "IMG.TRD", std::ios::binary | std::ios::trunc);
    out.write(master.data(), static_cast<std::streamsize>(master.size()));
  }
};

BenchDrive& benchDrive() {
  static BenchDrive drive;
  return drive;
}

using bench_support::runCp;

void BM_PackImage(benchmark::State& state) {
  BenchDrive& drive = benchDrive();
  for (auto _ : state) {
    state.PauseTiming();
    drive.resetImage();
    state.ResumeTiming();
    if (!packImage("C:\\IMG.TRD")) state.SkipWithError("pack failed");
  }
  if (getFileCount("C:\\IMG.TRD") != (benchFiles + 1) / 2) state.SkipWithError("pack kept the wrong files");
}

void BM_CopyImageTwiceWithCp(benchmark::State& state) {
  BenchDrive& drive = benchDrive();
  drive.resetImage();
  for (auto _ : state) {
    runCp(drive.directory / "IMG.TRD", drive.directory / "COPY1.TRD");
    runCp(drive.directory / "IMG.TRD", drive.directory / "COPY2.TRD");
  }
}

BENCHMARK(BM_PackImage)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CopyImageTwiceWithCp)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  bench_support::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  auto pack = reporter.realTime("BM_PackImage");
  auto cp = reporter.realTime("BM_CopyImageTwiceWithCp");
  if (pack && cp && *cp > 0)
    std::printf("pack %.2f ms, two cp copies %.2f ms: ratio %.2f (goal: at most 3)\n", *pack, *cp, *pack / *cp);
  benchmark::Shutdown();
  return 0;
}
