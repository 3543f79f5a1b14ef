/*
 * Plays the script back one key per wait: each wait takes a snapshot, then hands the next key to
 * the machine's keyboard. A wait with no key left ends the process through terminate. Sleeping
 * returns at once and just moves the virtual clock.
 */
#include "frontend/headless/headlesshost.h"

#include <cstdio>
#include <cstdlib>

#include "frontend/headless/snapshot.h"
#include "frontend/exittext.h"
#include "frontend/printable.h"

namespace frontend {

namespace {
constexpr int keysRanOutExitCode = 3;
}

HeadlessHost::HeadlessHost(std::vector<ScriptKey> keys, std::filesystem::path snapshotDir)
    : keys_(std::move(keys)), snapshotDir_(std::move(snapshotDir)) {}

void HeadlessHost::snapshot(const platform::Machine& machine) {
  if (snapshotDir_.empty()) return;
  // The number goes up even when the write fails; the failure is reported once per run.
  if (!writeSnapshot(snapshotDir_, ++snapshots_, machine.video) && !snapshotFailed_) {
    snapshotFailed_ = true;
    std::fprintf(stderr, "velmora: cannot write snapshots to %s\n", printable(snapshotDir_.string()).c_str());
  }
}

void HeadlessHost::waitForKey(platform::Machine& machine) {
  // The wait that finds the script used up is the end; its snapshot is the last one.
  if (nextKey_ == keys_.size()) terminate(machine, keysRanOutExitCode);
  // A key is surely left here, since terminate does not return.
  snapshot(machine);
  const ScriptKey& key = keys_[nextKey_++];
  if (key.ctrlBreak)
    machine.keyboard.pressBreak();
  else
    machine.keyboard.push(key.press);
}

void HeadlessHost::sleep(platform::Machine&, unsigned ms) { elapsedMs_ += ms; }

void HeadlessHost::terminate(platform::Machine& machine, int exitCode) {
  snapshot(machine);
  printExitText(machine);
  std::exit(exitCode);
}

}  // namespace frontend
