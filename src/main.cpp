// Velmora: the platform options, the Machine with its drives, the front end, then the program.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "frontend/headless/headlesshost.h"
#include "frontend/headless/keyscript.h"
#include "frontend/options.h"
#include "frontend/printable.h"
#include "frontend/terminal/terminalhost.h"
#include "frontend/window/windowhost.h"
#include "platform/dos/mounts.h"
#include "platform/machine.h"
#include "presented/containerpresenter.h"
#include "shell/program.h"

namespace {

// The message may quote the user's text: its control bytes are shown escaped.
int fail(const std::string& message) {
  std::fprintf(stderr, "velmora: %s\n", frontend::printable(message).c_str());
  return 2;
}

// The most a key script may hold: far more keys than any session types.
constexpr size_t keyScriptBytes = 1024 * 1024;

// The file's text; false when it cannot be read or holds more than maxBytes, told once a
// block more has come (so that a device that never ends, as /dev/zero, ends the read).
std::string readText(const std::filesystem::path& file, size_t maxBytes, bool& ok) {
  std::ifstream in(file, std::ios::binary);
  std::string text;
  char block[65536];
  while (in && text.size() <= maxBytes) {
    in.read(block, sizeof block);
    text.append(block, static_cast<size_t>(in.gcount()));
  }
  ok = (static_cast<bool>(in) || in.eof()) && text.size() <= maxBytes;
  return text;
}

// C: is the host root; mounted removable, optical and network media get letters of their own.
void mountDefaultDrives(platform::dos::Dos& dos) {
  dos.mount('C', "/", platform::dos::HostDriveKind::fixed);
  bool ok = false;
  std::string mounts = readText("/proc/self/mounts", SIZE_MAX, ok);
  if (!ok) return;
  for (const platform::dos::Drive& drive : platform::dos::drivesFromMountTable(mounts, "C"))
    dos.mount(drive.letter, drive.root, drive.kind);
}

}  // namespace

int main(int argc, char** argv) {
  frontend::ParsedOptions parsed = frontend::parseOptions(std::vector<std::string>(argv + 1, argv + argc));
  if (!parsed.error.empty()) return fail(parsed.error);
  const frontend::Options& options = parsed.options;
  if (options.help) {
    std::fputs(frontend::usageText, stdout);
    return 0;
  }
  if (options.version) {
    std::fputs(frontend::versionText, stdout);
    return 0;
  }

  // Lives until the process ends: the program ends it from deep inside through the host.
  static platform::Machine machine;
  if (options.drives.empty()) {
    mountDefaultDrives(machine.dos);
  } else {
    // Canonical, so that the working directory (which the kernel gives canonical) is found on it.
    for (const frontend::DriveOption& drive : options.drives) {
      std::error_code ec;
      std::filesystem::path root = std::filesystem::canonical(drive.directory, ec);
      machine.dos.mount(drive.letter, ec ? std::filesystem::absolute(drive.directory) : root,
                        platform::dos::HostDriveKind::fixed);
    }
  }
  std::error_code ec;
  std::filesystem::path workingDirectory = std::filesystem::current_path(ec);
  machine.dos.setCurrentFromHost(workingDirectory);  // else the first drive's root
  if (!options.emulator.empty()) machine.dos.setEmulator(options.emulator);
  static presented::ContainerPresenter containers;
  if (options.openAll) machine.dos.setPresentedFiles(&containers);

  if (options.headless) {
    std::string script;
    for (const frontend::KeySource& source : options.keys) {
      bool ok = true;
      std::string text = source.isFile ? readText(source.text, keyScriptBytes, ok) : source.text;
      if (!ok && text.size() > keyScriptBytes)
        return fail("the key script " + source.text + " is larger than " + std::to_string(keyScriptBytes) + " bytes");
      if (!ok) return fail("cannot read the key script " + source.text);
      script += text;
      script += ' ';
    }
    frontend::KeyScript keys = frontend::parseKeyScript(script);
    if (!keys.error.empty()) return fail(keys.error);
    if (!options.snapshotDir.empty()) {
      std::filesystem::create_directories(options.snapshotDir, ec);
      if (!std::filesystem::is_directory(options.snapshotDir, ec))
        return fail("cannot make the snapshot directory " + options.snapshotDir);
    }
    static frontend::HeadlessHost host(std::move(keys.keys), options.snapshotDir);
    machine.host = &host;
  } else if (options.window) {
    static frontend::WindowHost host;
    std::string error;
    if (!host.start(machine, error)) return fail(error);
    machine.host = &host;
  } else {
    if (!isatty(STDIN_FILENO)) return fail("standard input is not a terminal (use --headless to run without one)");
    static frontend::TerminalHost host;
    if (!host.start(machine)) return fail("cannot set up the terminal");
    machine.host = &host;
  }
  platform::installMachine(&machine);
  runVelmora();
}
