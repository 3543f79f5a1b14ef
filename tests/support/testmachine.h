#pragma once
// In-process test support: a Machine over a temporary drive, keys fed from a list,
// virtual time, and exits that come back to the test as an exception.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/machine.h"
#include "support/scriptedhost.h"

// The first statement of a test (or of its fixture's SetUp) that reads the real Spectrum
// files: without their folder the test is skipped, saying so.
#define REQUIRE_FIXTURES() \
  if (!::testing_support::haveFixtures()) GTEST_SKIP() << ::testing_support::fixturesSkipped()

namespace testing_support {

// A fresh directory under the system temporary directory, removed afterwards.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(std::string_view name) const { return path_ / std::string(name); }

 private:
  std::filesystem::path path_;
};

// GoogleTest fixture: a Machine with C: mounted on a temporary directory, which is also
// the start-up directory, and the scripted host. Keys go straight to the keyboard with
// press / type, or to the host's script.
class MachineTest : public ::testing::Test {
 protected:
  MachineTest();
  ~MachineTest() override;

  platform::Machine machine;
  ScriptedHost host;
  TempDir drive;

  // Runs f until the program ends, and gives the exit code (3 when the keys run out; -1
  // when f came back by itself).
  template <typename F>
  int runUntilExit(F f) {
    try {
      f();
    } catch (const ProgramExit& exit) {
      return exit.code;
    }
    return -1;
  }

  void press(uint8_t character, uint8_t scanCode = 0);
  void pressExtended(uint8_t scanCode) { press(0, scanCode); }
  void type(std::string_view text);
  // The 80x25 screen from the display start, one line a row, code page 437 bytes.
  std::string screenText() const;
  std::string screenRow(int row) const;
  uint8_t attributeAt(int x, int y) const;
};

// Files.
std::string readFile(const std::filesystem::path& path);
void writeFile(const std::filesystem::path& path, std::string_view bytes);
// The folder of real Spectrum files, and whether it is there (a bare clone has none).
std::filesystem::path fixturesDir();
bool haveFixtures();
// Why the running test is skipped without that folder; the test is also noted in the
// build's list of such skips, which ./test reports.
std::string fixturesSkipped();
// Copies a file or folder of the shared fixtures into dir; returns the copy's path.
std::filesystem::path copyFixture(std::string_view relative, const std::filesystem::path& dir);

// A program run as a separate process in workingDir, its standard input from in (the
// test's own when empty) and its output and errors into out and err; an alarm of
// alarmSeconds, when not 0, ends a run that never ends. The exit code, or 128 + the signal.
int runProcess(std::vector<std::string> argv, const std::filesystem::path& workingDir,
               const std::filesystem::path& in, const std::filesystem::path& out, const std::filesystem::path& err,
               unsigned alarmSeconds = 0);

// The whole program, run headless as a separate process.
struct RunResult {
  int exitCode = -1;
  std::string stdoutText;
  std::string stderrText;
  std::filesystem::path snapshotDir;
  // Snapshot NNNN (1-based) as written by the headless front end.
  std::string snapshotText(int n) const;
  std::string snapshotAttributes(int n) const;
  int snapshotCount() const;
};
// binary is the built program unless given (a copy of it, say, that another user can reach).
RunResult runVelmora(const std::vector<std::string>& arguments, const std::filesystem::path& workingDir,
                     const std::filesystem::path& snapshotDir, const std::filesystem::path& binary = VELMORA_BINARY);

}  // namespace testing_support
