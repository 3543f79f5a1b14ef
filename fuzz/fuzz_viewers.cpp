// The three viewers over arbitrary headers, data and keys. The input is: a selector byte,
// the 13 header bytes, a key count and that many (character, scan code) pairs, then the
// file's data. When the keys run out the host types Enter and Esc, which end any prompt,
// message and viewer. Dump and listing files go to a scratch drive on which writes fail.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/machine.h"
#include "panel/panel.h"
#include "viewers/basicviewer.h"
#include "viewers/hexviewer.h"
#include "viewers/screenviewer.h"

namespace {

class ClosingHost : public platform::Host {
 public:
  void waitForKey(platform::Machine& machine) override {
    machine.keyboard.push({0x0D, 0x1C});
    machine.keyboard.push({0x1B, 0x01});
  }
  void sleep(platform::Machine&, unsigned) override {}
  [[noreturn]] void terminate(platform::Machine&, int code) override { std::_Exit(code); }
};

std::filesystem::path scratch;

struct World {
  platform::Machine machine;
  ClosingHost host;
  std::unique_ptr<Panel> panel;
  World() {
    scratch = std::filesystem::temp_directory_path() / ("velmora-fuzz-" + std::to_string(getpid()));
    std::filesystem::create_directories(scratch);
    std::atexit([] { std::filesystem::remove_all(scratch); });
    machine.dos.mount('C', scratch, platform::dos::HostDriveKind::fixed);
    machine.dos.setCurrentFromHost(scratch);
    machine.host = &host;
    platform::installMachine(&machine);
    panel = std::make_unique<Panel>(40, 1, 40, 23);
    DosEntry& row = panel->dosRow(1);
    row = DosEntry{};
    row.name.assign("GAME");
    row.extension.assign("TRD");
    row.kind = DiskImage;
    panel->dosCount = 1;
    panel->dosCursor = 1;
    panel->imageCount = 1;
    panel->imageCursor = 1;
    panel->mode = imageMode;
    platform::dos::FaultPlan plan;
    plan.failAfterBytes = 0;
    machine.dos.setFaultPlan(plan);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* input, size_t size) {
  static World world;
  if (size < 15) return 0;
  Panel& panel = *world.panel;
  FileHeader header;
  std::memcpy(&header, input + 1, sizeof header);
  panel.imageRow(1).header = header;
  panel.loadedFile.header = header;

  size_t at = 15;
  size_t keys = input[14];
  world.machine.keyboard.clear();
  for (size_t k = 0; k < keys && at + 1 < size; ++k, at += 2)
    world.machine.keyboard.push({input[at], input[at + 1]});
  std::memset(panel.loadedFile.data, 0, dataBufferSize);
  std::memcpy(panel.loadedFile.data, input + at, std::min<size_t>(size - at, dataBufferSize));

  world.machine.setVideoMode(3);
  switch (input[0] % 3) {
    case 0:
      viewHexDump(panel);
      break;
    case 1:
      viewBasicProgram(panel);
      break;
    default:
      viewScreen(panel);
      break;
  }
  return 0;
}
