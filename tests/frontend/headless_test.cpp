// The headless host on its own Machine: snapshots at each key wait and at the end,
// the exit code 3 when the keys run out, the exit text on standard output.
#include "frontend/headless/headlesshost.h"

#include <gtest/gtest.h>

#include "support/testmachine.h"

namespace {

using testing_support::readFile;
using testing_support::TempDir;

TEST(HeadlessHost, SnapshotsEveryKeyWaitAndTheEndThenExitsWith3) {
  TempDir dir;
  // Runs in the child process of EXPECT_EXIT, because the host ends the process when the keys run
  // out. The parent keeps dir and reads the snapshots afterwards; std::exit does not destroy the
  // child's copy of it. Codes 10 to 12 tell which step went wrong.
  auto run = [&] {
    platform::Machine machine;
    frontend::HeadlessHost host(frontend::parseKeyScript("F10 \"a\"").keys, dir.path());
    machine.host = &host;
    machine.video.text[0] = 'A';
    // F10 takes two reads, 0 and then scan code 0x44, but only one key wait, so it makes only one
    // snapshot.
    if (machine.readKeyByte() != 0 || machine.readKeyByte() != 0x44) std::exit(10);
    machine.video.text[0] = 'B';
    if (machine.readKeyByte() != 'a') std::exit(11);
    // A graphics mode: the third snapshot has a picture beside its text, which the text screens
    // before it lack.
    machine.video.setMode(0x13);
    machine.readKeyByte();  // no keys left
    std::exit(12);
  };
  EXPECT_EXIT(run(), testing::ExitedWithCode(3), "");
  EXPECT_EQ(readFile(dir / "0001.txt").substr(0, 2), "A ");
  EXPECT_EQ(readFile(dir / "0002.txt").substr(0, 2), "B ");
  EXPECT_TRUE(std::filesystem::exists(dir / "0003.txt"));
  EXPECT_TRUE(std::filesystem::exists(dir / "0003.png"));
  EXPECT_FALSE(std::filesystem::exists(dir / "0002.png"));
  EXPECT_FALSE(std::filesystem::exists(dir / "0004.txt"));
}

TEST(HeadlessHost, CtrlBreakRaisesTheFlagAndTheVirtualClockDoesNotWait) {
  platform::Machine machine;
  frontend::HeadlessHost host(frontend::parseKeyScript("Ctrl+Break Enter").keys, {});
  machine.host = &host;
  machine.wait(60000);
  EXPECT_EQ(host.elapsedMs(), 60000u);
  // Ctrl+Break raises the flag without queuing a key, so Enter is still left for the read below.
  host.waitForKey(machine);
  EXPECT_TRUE(machine.breakPressed());
  EXPECT_FALSE(machine.keyboard.hasKey());
  EXPECT_EQ(machine.readKeyByte(), 0x0D);
}

TEST(HeadlessHost, ExitTextGoesToStandardOutputAsUtf8) {
  TempDir dir;
  auto run = [&] {
    // Redirects the child's output only; the test's own stays as it is.
    if (std::freopen((dir / "out").c_str(), "w", stdout) == nullptr) std::exit(10);
    platform::Machine machine;
    frontend::HeadlessHost host({}, {});
    machine.host = &host;
    machine.writeStdout("\r\n  Bye \x01\r\n");
    machine.exit(0);
  };
  EXPECT_EXIT(run(), testing::ExitedWithCode(0), "");
  EXPECT_EQ(readFile(dir / "out"), "\n  Bye \u263A\n");
}

}  // namespace
