// Every command that writes, with each of its writes failing in turn: what the user had is
// never lost or half-written, a message says so where the command tells of failures, and
// the program goes on answering keys.
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "doslist/scan.h"
#include "robustness/session.h"
#include "robustness/spectrumfiles.h"
#include "panel/panel.h"
#include "support/testmachine.h"

namespace robustness {
namespace {

using testing_support::writeFile;

// C:\ as every command finds it: images to read, add to and pack; files to add and copy;
// and, where a command replaces a file, an older file of that name.
void lay(const fs::path& root) {
  std::string program = basicLine(10, "\xF5\"faults\"\x0D") + basicLine(20, "\xEC" "10\x0D");
  ZxFile prog = basicFile("prog", program);
  ZxFile code{.name = "code", .type = 'C', .start = 32768, .length = 1000, .sectors = 4, .seed = 3};
  writeFile(root / "SRC.TRD", imageOf({prog, code}));
  writeFile(root / "DST.TRD", imageOf({ZxFile{.name = "resident", .length = 900, .sectors = 4, .seed = 5}}));
  std::string packable = imageOf({ZxFile{.name = "a", .length = 500, .sectors = 2, .seed = 6},
                                  ZxFile{.name = "b", .length = 700, .sectors = 3, .seed = 7},
                                  ZxFile{.name = "c", .length = 300, .sectors = 2, .seed = 8}});
  put8(packable, recordAt(1), 1);
  put8(packable, systemSector + 244, 1);
  writeFile(root / "DEL.TRD", packable);
  writeFile(root / "ImageTRD.TRD", imageOf({code}, "old one"));
  writeFile(root / "GAME.$B", hobetaOf(ZxFile{.name = "game", .length = 600, .sectors = 3, .seed = 9}));
  writeFile(root / "PIC.SCR", screenBytes());
  writeFile(root / "prog____.$B", hobetaOf(ZxFile{.name = "prog", .length = 100, .sectors = 1, .seed = 10}));
  writeFile(root / "DUMP.txt", "an older dump\r\n");
  writeFile(root / "LIST.zxb", "an older listing\r\n");
  fs::create_directory(root / "SUB");
  writeFile(root / "SUB" / "GAME.$B", hobetaOf(ZxFile{.name = "older", .length = 200, .sectors = 1, .seed = 11}));
  writeFile(root / "SUB" / "prog____.$B", hobetaOf(ZxFile{.name = "prog", .length = 50, .sectors = 1, .seed = 12}));
}

constexpr std::string_view couldNotCreate = "The new disk image could not be created.";
constexpr std::string_view noFreeSpace = "No free space in TRD file.";
constexpr std::string_view packFailed = "Can`t pack TRD file: it is left as it was.";
constexpr std::string_view ioError = "I/O error.";

struct WritingCommand {
  const char* name = "";
  // Keys from the start, {NAME.EXT} going to that row of C:\. The last script is the
  // command; those before it do the same with fewer of its files, and leave what the
  // command leaves when the writes of one file fail and it goes on with the next.
  std::vector<std::string> stages = {};
  // What a failed write may be told by; none means the command tells nothing.
  std::vector<std::string_view> faultMessages = {};
};

const WritingCommand commands[] = {
    {.name = "new image with marked files",
     .stages = {"F4 Enter \"y\"", "{GAME.$B} Space F4 Enter \"y\"", "{PIC.SCR} Space F4 Enter \"y\"",
                "{GAME.$B} Space {PIC.SCR} Space F4 Enter \"y\""},
     .faultMessages = {couldNotCreate, noFreeSpace}},
    {.name = "add a Hobeta file", .stages = {"Tab {DST.TRD} Enter Tab {GAME.$B} F5"}, .faultMessages = {noFreeSpace}},
    {.name = "add a screen", .stages = {"Tab {DST.TRD} Enter Tab {PIC.SCR} F5"}, .faultMessages = {noFreeSpace}},
    {.name = "extract", .stages = {"{SRC.TRD} Enter F4"}},
    {.name = "copy DOS to DOS", .stages = {"Tab {SUB.} Enter Tab {GAME.$B} F5"}},
    {.name = "copy image to DOS", .stages = {"Tab {SUB.} Enter Tab {SRC.TRD} Enter F5"}},
    {.name = "copy image to image",
     .stages = {"Tab {DST.TRD} Enter Tab {SRC.TRD} Enter F5", "Tab {DST.TRD} Enter Tab {SRC.TRD} Enter Down F5",
                "Tab {DST.TRD} Enter Tab {SRC.TRD} Enter Space Space F5"},
     .faultMessages = {noFreeSpace}},
    {.name = "delete in a DOS panel", .stages = {"{GAME.$B} F8 \"y\""}},
    {.name = "mark deleted", .stages = {"{DST.TRD} Enter F8 \"y\""}},
    {.name = "pack in an image panel", .stages = {"{DEL.TRD} Enter F6"}, .faultMessages = {packFailed}},
    {.name = "pack in a DOS panel", .stages = {"{DEL.TRD} F6"}, .faultMessages = {packFailed}},
    {.name = "hex dump export", .stages = {"{SRC.TRD} Enter F3 F2 \"DUMP\" Enter Esc"}, .faultMessages = {ioError}},
    {.name = "BASIC listing export", .stages = {"{SRC.TRD} Enter Enter F2 \"LIST\" Enter Esc"}, .faultMessages = {ioError}},
};

// Keys that show the program still answers, then the end.
constexpr std::string_view afterwards = " Tab Tab F10";

class FaultMatrix : public testing_support::MachineTest, public ::testing::WithParamInterface<WritingCommand> {
 protected:
  struct Run {
    Session session;
    Tree files;
    int writes = 0;
  };

  // A fresh C:\, then the keys, with the nth write failing (0: none).
  Run run(const std::string& keys, int failWrite) {
    emptyDirectory(drive.path());
    lay(drive.path());
    platform::dos::FaultPlan plan;
    plan.failWriteNumber = failWrite;
    machine.dos.setFaultPlan(plan);
    Run result;
    result.session = runProgram(machine, withRows(keys) + std::string(afterwards));
    result.writes = machine.dos.faultPlan().writesSeen;
    machine.dos.clearFaultPlan();
    result.files = treeOf(drive.path());
    return result;
  }

  // {NAME.EXT} as the keys that put the cursor on that row of C:\.
  std::string withRows(std::string keys) {
    Panel panel(0, 1, 40, 23);
    panel.path = "C:\\";
    scanDirectory(panel);
    sortDosEntries(panel);
    for (size_t open; (open = keys.find('{')) != std::string::npos;) {
      size_t close = keys.find('}', open);
      std::string name = keys.substr(open + 1, close - open - 1);
      std::string moves = "Home";
      uint16_t row = 1;
      while (row <= panel.dosCount && panel.entryFileName(row) != name) ++row;
      EXPECT_LE(row, panel.dosCount) << "no row " << name;
      for (uint16_t i = 1; i < row; ++i) moves += " Down";
      keys.replace(open, close - open + 1, moves);
    }
    return keys;
  }
};

void PrintTo(const WritingCommand& c, std::ostream* os) { *os << c.name; }

TEST_P(FaultMatrix, EachWriteFailingLosesNothingAndTheProgramGoesOn) {
  const WritingCommand& command = GetParam();
  const Tree before = run("", 0).files;

  // The states the files may be left in: as they were, or as a clean run of the command
  // (or of it with fewer files) leaves them.
  std::map<std::string, std::set<std::optional<std::string>>> allowed;
  auto allow = [&](const Tree& files, const std::string& path) {
    auto found = files.find(path);
    allowed[path].insert(found == files.end() ? std::nullopt : std::optional<std::string>(found->second));
  };
  Run clean;
  for (const std::string& stage : command.stages) {
    clean = run(stage, 0);
    ASSERT_EQ(clean.session.exitCode, 0) << stage;
    ASSERT_EQ(clean.session.messages, std::vector<std::string>{}) << stage;
    for (const std::string& path : differences(before, clean.files)) {
      allow(before, path);
      allow(clean.files, path);
    }
  }
  EXPECT_EQ(clean.writes > 0, std::string_view(command.name) != "delete in a DOS panel") << clean.writes;

  for (int n = 1; n <= clean.writes; ++n) {
    SCOPED_TRACE("write " + std::to_string(n) + " of " + std::to_string(clean.writes) + " fails");
    Run faulty = run(command.stages.back(), n);
    EXPECT_EQ(faulty.session.exitCode, 0);
    if (command.faultMessages.empty()) {
      EXPECT_EQ(faulty.session.messages, std::vector<std::string>{});
    } else {
      std::vector<std::string> said = faulty.session.messages;
      // A new image that could not be made is told once; each marked file then finds no
      // image to go into and is told so.
      if (!said.empty() && said[0] == couldNotCreate) {
        for (size_t k = 1; k < said.size(); ++k) EXPECT_EQ(said[k], noFreeSpace);
        said.resize(1);
      }
      ASSERT_EQ(said.size(), 1u);
      EXPECT_NE(std::find(command.faultMessages.begin(), command.faultMessages.end(), said[0]),
                command.faultMessages.end())
          << said[0];
    }
    for (const std::string& path : differences(before, faulty.files)) {
      auto found = faulty.files.find(path);
      std::optional<std::string> now = found == faulty.files.end() ? std::nullopt : std::optional(found->second);
      EXPECT_TRUE(allowed.contains(path) && allowed[path].contains(now))
          << path << (now ? " is half-written or not the command's" : " is lost");
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Commands, FaultMatrix, ::testing::ValuesIn(commands),
                         [](const auto& info) { return testName(info.param.name); });

}  // namespace
}  // namespace robustness
