#pragma once
// The front end without a screen: keys from a script, a virtual clock, and snapshots of
// the screen at every wait for a key and at the end. When the script runs out the
// program ends with exit code 3.
#include <cstdint>
#include <filesystem>
#include <vector>

#include "frontend/headless/keyscript.h"
#include "platform/machine.h"

namespace frontend {

class HeadlessHost : public platform::Host {
 public:
  // An empty snapshotDir takes no snapshots.
  HeadlessHost(std::vector<ScriptKey> keys, std::filesystem::path snapshotDir);

  void waitForKey(platform::Machine& machine) override;
  void sleep(platform::Machine& machine, unsigned ms) override;
  // Takes the last snapshot, prints the exit text to standard output and exits.
  [[noreturn]] void terminate(platform::Machine& machine, int exitCode) override;

  uint64_t elapsedMs() const { return elapsedMs_; }

 private:
  std::vector<ScriptKey> keys_;
  size_t nextKey_ = 0;
  std::filesystem::path snapshotDir_;
  int snapshots_ = 0;
  bool snapshotFailed_ = false;
  uint64_t elapsedMs_ = 0;

  void snapshot(const platform::Machine& machine);
};

}  // namespace frontend
