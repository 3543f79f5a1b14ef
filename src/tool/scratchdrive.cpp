#include "tool/scratchdrive.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>

#include <fstream>

#include "platform/machine.h"
#include "tool/hostfiles.h"
#include "tool/source.h"

namespace tool {

namespace {

constexpr char driveLetter = 'T';

platform::Machine& toolMachine() {
  static platform::Machine machine;
  return machine;
}

// Where the private directory goes: TMPDIR when set, else memory-backed /dev/shm when the
// system has it (the copies are small and never outlive the command), else /tmp.
std::filesystem::path scratchBase() {
  const char* tmpdir = std::getenv("TMPDIR");
  if (tmpdir != nullptr && *tmpdir != '\0') return tmpdir;
  if (::access("/dev/shm", W_OK | X_OK) == 0) return "/dev/shm";
  return "/tmp";
}

}  // namespace

ScratchDrive::ScratchDrive() {
  std::string pattern = (scratchBase() / "velmora-tool.XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) {
    pattern = "/tmp/velmora-tool.XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) return;
  }
  root_ = pattern;
  platform::Machine& machine = toolMachine();
  platform::installMachine(&machine);
  machine.dos.mount(driveLetter, root_, platform::dos::HostDriveKind::fixed);
  // The start-up directory, where the packer keeps its temporary image.
  machine.dos.setCurrentFromHost(root_);
}

ScratchDrive::~ScratchDrive() {
  if (root_.empty()) return;
  std::error_code ec;
  std::filesystem::remove_all(root_, ec);
}

std::string ScratchDrive::dosPath(const std::string& name) const { return std::string(1, driveLetter) + ":\\" + name; }

std::string ScratchDrive::place(const std::string& name, const std::vector<uint8_t>& bytes) {
  std::ofstream out(root_ / name, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  out.close();
  return out ? dosPath(name) : std::string();
}

bool ScratchDrive::take(const std::string& name, std::vector<uint8_t>& bytes) const {
  std::string why;
  return readWholeFile((root_ / name).string(), spectrumFileBound, bytes, why);
}

}  // namespace tool
