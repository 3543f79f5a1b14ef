#include "shell/emulator.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "screen/dialogs.h"
#include "screen/keys.h"
#include "shell/globalkeys.h"
#include "panel/panel.h"
#include "support/testmachine.h"

namespace {

namespace fs = std::filesystem;
using testing_support::readFile;
using testing_support::writeFile;

// A name no shell may see: a blank, a quote, a ";" and a command after it.
constexpr const char* awkwardName = "Bob's game;touch pwned.trd";

class EmulatorTest : public testing_support::MachineTest {
 protected:
  EmulatorTest() {
    // The stand-in records its arguments, one NUL-ended string each.
    writeFile(drive / "spectrum.exe", "#!/bin/sh\nprintf '%s\\0' \"$@\" > spectrum.args\n");
    fs::permissions(drive / "spectrum.exe", fs::perms::owner_all);
    writeFile(drive / awkwardName, std::string(655360, '\0'));
  }

  // The DOS name the platform gives the awkward host name.
  std::string dosNameOfImage() {
    platform::dos::FindState state;
    platform::dos::FindResult result;
    for (bool more = machine.dos.findFirst("C:\\*.*", 0, state, result); more;
         more = machine.dos.findNext(state, result))
      if (result.name.ends_with(".TRD")) return result.name;
    return {};
  }

  // One row standing for the image, of the given kind.
  void putImageRow(Panel& panel, uint8_t kind) {
    std::string name = dosNameOfImage();
    ASSERT_FALSE(name.empty());
    DosEntry& row = panel.dosRow(1);
    row.name.assign(name.substr(0, name.find('.')));
    row.extension.assign(name.substr(name.find('.') + 1));
    row.kind = kind;
    panel.dosCount = 1;
    panel.dosCursor = 1;
  }

  // The arguments of the last run, or nothing when the stand-in did not run.
  std::vector<std::string> recordedArguments() {
    std::vector<std::string> arguments;
    if (!fs::exists(drive / "spectrum.args")) return arguments;
    std::string bytes = readFile(drive / "spectrum.args");
    for (size_t start = 0, end; (end = bytes.find('\0', start)) != std::string::npos; start = end + 1)
      arguments.push_back(bytes.substr(start, end - start));
    fs::remove(drive / "spectrum.args");
    return arguments;
  }

  std::vector<std::string> expectedArguments() const { return {"-s", (drive / awkwardName).string()}; }
};

TEST_F(EmulatorTest, RunsOnADiskImageRowWithItsHostPath) {
  Panel panel(40, 1, 40, 23);
  putImageRow(panel, DiskImage);
  startEmulator(panel);
  EXPECT_EQ(recordedArguments(), expectedArguments());
  EXPECT_FALSE(fs::exists(drive / "pwned"));

  // A panel showing the image's catalogue starts the same image.
  panel.mode = imageMode;
  startEmulator(panel);
  EXPECT_EQ(recordedArguments(), expectedArguments());
}

TEST_F(EmulatorTest, OtherRowsAndAnEmptyListStartNothing) {
  Panel panel(40, 1, 40, 23);
  for (uint8_t kind : {Subdir, Hobeta, Tape, Spc, Screen, Z80}) {
    putImageRow(panel, kind);
    startEmulator(panel);
    EXPECT_TRUE(recordedArguments().empty()) << int{kind};
  }
  putImageRow(panel, DiskImage);
  panel.dosCount = 0;
  panel.dosCursor = 0;
  startEmulator(panel);
  EXPECT_TRUE(recordedArguments().empty());
}

TEST_F(EmulatorTest, CtrlEnterStartsTheActivePanelsImage) {
  Panel left(0, 1, 40, 23);
  Panel right(40, 1, 40, 23);
  putImageRow(left, DiskImage);
  putImageRow(right, Hobeta);
  lastKeyExtended = 0;
  lastKeyCode = keyCtrlEnter;
  right.isActive = 1;
  handleGlobalKey(left, right);
  EXPECT_TRUE(recordedArguments().empty());
  right.isActive = 0;
  left.isActive = 1;
  handleGlobalKey(left, right);
  EXPECT_EQ(recordedArguments(), expectedArguments());
}

TEST_F(EmulatorTest, AnEmulatorThatCannotStartSaysSoOnOneLine) {
  Panel panel(40, 1, 40, 23);
  putImageRow(panel, DiskImage);
  drawTitleLine();
  // A run that starts takes no key and leaves the title line alone.
  startEmulator(panel);
  EXPECT_EQ(host.keyWaits, 0);
  std::string title = screenRow(0);

  const char* noProgram = nullptr;
  for (const char* program : {"MZ not for this machine", noProgram}) {
    if (program == nullptr)
      fs::remove(drive / "spectrum.exe");
    else
      writeFile(drive / "spectrum.exe", program);
    // The message waits for its key; the test host ends the run there.
    EXPECT_THROW(startEmulator(panel), testing_support::ProgramExit);
    EXPECT_NE(screenRow(0).find("The emulator could not be started."), std::string::npos) << screenRow(0);
    press(keyEsc);
    startEmulator(panel);
    EXPECT_EQ(screenRow(0), title);
  }
}

// Host emulators by name, each a stand-in on PATH that records its arguments where the test
// can read them; the image's host path has a blank, a quote and a ";".
class HostEmulatorTest : public EmulatorTest {
 protected:
  HostEmulatorTest() : oldPath(std::getenv("PATH") != nullptr ? std::getenv("PATH") : "") {
    fs::create_directory(drive / "bin");
    setenv("PATH", ((drive / "bin").string() + ":" + oldPath).c_str(), 1);
  }
  ~HostEmulatorTest() override { setenv("PATH", oldPath.c_str(), 1); }

  void installStandIn(const std::string& name, const std::string& body = "") {
    writeFile(drive / "bin" / name, "#!/bin/sh\nprintf '%s\\0' \"$@\" > '" + (drive / "spectrum.args").string() +
                                        "'\n" + body);
    fs::permissions(drive / "bin" / name, fs::perms::owner_all);
  }

  std::string oldPath;
};

TEST_F(HostEmulatorTest, KnownEmulatorsGetTheirOwnArgumentsAndBracesTakeThePath) {
  Panel panel(40, 1, 40, 23);
  putImageRow(panel, DiskImage);
  const std::string image = (drive / awkwardName).string();
  const std::vector<std::string> fuse{"--machine", "pentagon", image};
  struct Case {
    std::vector<std::string> command;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {{"fuse"}, fuse},
      {{"fuse-sdl"}, fuse},
      {{"fuse-gtk"}, fuse},
      {{(drive / "bin" / "fuse").string()}, fuse},
      {{"zesarux"}, {"--machine", "Pentagon", "--enable-betadisk", "--enable-trd", "--trd-file", image}},
      {{"xpeccy"}, {image}},
      {{"unreal"}, {image}},
      // The command's own words stay before the known ones.
      {{"fuse", "--no-sound"}, {"--no-sound", "--machine", "pentagon", image}},
      // "{}" names the image itself, wherever it stands, and nothing is added.
      {{"fuse", "--machine", "48", "{}", "--late"}, {"--machine", "48", image, "--late"}},
      {{"my-emulator", "{}"}, {image}},
      // Any other program keeps the DOS program's convention.
      {{"my-emulator", "--pentagon"}, {"--pentagon", "-s", image}},
  };
  for (const Case& c : cases) {
    installStandIn(fs::path(c.command.front()).filename().string());
    machine.dos.setEmulator(c.command);
    startEmulator(panel);
    EXPECT_EQ(recordedArguments(), c.expected) << c.command.front();
  }
  EXPECT_FALSE(fs::exists(drive / "pwned"));
}

TEST_F(HostEmulatorTest, AnEmulatorThatFailsAtOnceShowsItsStatus) {
  Panel panel(40, 1, 40, 23);
  putImageRow(panel, DiskImage);
  installStandIn("fuse", "exit 3\n");
  machine.dos.setEmulator({"fuse"});
  EXPECT_THROW(startEmulator(panel), testing_support::ProgramExit);
  EXPECT_NE(screenRow(0).find("The emulator ended at once with status 3."), std::string::npos) << screenRow(0);
  press(keyEsc);

  // A run that ends well says nothing, so waits for no key.
  installStandIn("fuse");
  int waits = host.keyWaits;
  startEmulator(panel);
  EXPECT_EQ(host.keyWaits, waits);
}

}  // namespace
