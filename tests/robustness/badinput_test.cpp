// Bad input, as a user meets it: each drive below is used with the keys a user would
// press, in the whole program in this process and in the headless binary, and each of its
// files goes through every operation that reaches it. The program keeps running and ends
// on F10 with code 0, says only what it says, and changes no file but the ones acted on.
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "robustness/operations.h"
#include "robustness/session.h"
#include "robustness/spectrumfiles.h"
#include "support/testmachine.h"
#include "support/testnames.h"

namespace robustness {
namespace {

using testing_support::writeFile;

// --- the files of the drives

std::string basicProgram() {
  return basicLine(10, "\xF5\"velmora\"\x0D") + basicLine(20, "\xEC" "10\x0D") +
         basicLine(30, "\xF4" "23659,0:\xE5\x0D");
}

// Three good files the image keys rely on: a BASIC program, code, and a screen.
std::vector<ZxFile> goodFiles() {
  ZxFile screen{"screen", 'C', 16384, 6912, 27, screenBytes()};
  screen.data.resize(27 * 256, '\0');
  return {basicFile("prog", basicProgram()), ZxFile{"code", 'C', 32768, 700, 3, {}, 2}, screen};
}

// A BASIC file record to damage: type B, so that Enter opens a viewer on it whatever it holds.
std::string badRecord(std::string_view name, uint16_t length, uint8_t sectors, uint8_t sector, uint8_t track) {
  std::string record(name.substr(0, 8));
  record.resize(8, ' ');
  record.push_back('B');
  record.resize(16);
  put16(record, 9, 23755);
  put16(record, 11, length);
  put8(record, 13, sectors);
  put8(record, 14, sector);
  put8(record, 15, track);
  return record;
}

// An image of the good files with records from number 3 on, and its fileCount, as given.
std::string imageWithRecords(const std::vector<std::string>& records, int fileCount = -1) {
  std::string image = imageOf(goodFiles());
  for (size_t i = 0; i < records.size(); ++i) image.replace(recordAt(static_cast<int>(3 + i)), 16, records[i]);
  put8(image, fileCountAt, static_cast<uint8_t>(fileCount >= 0 ? fileCount : static_cast<int>(3 + records.size())));
  return image;
}

std::string goodHobeta() { return hobetaOf(ZxFile{"good", 'C', 40000, 500, 2, {}, 7}); }

// The layout of the image cases: C:\SRC\GOOD.$B to add, and the bad image as C:\BAD.TRD.
void imageLayout(const fs::path& root, const std::string& image) {
  fs::create_directory(root / "SRC");
  writeFile(root / "SRC" / "GOOD.$B", goodHobeta());
  writeFile(root / "BAD.TRD", image);
}

std::function<void(const fs::path&)> badImage(std::function<std::string()> image) {
  return [image](const fs::path& root) { imageLayout(root, image()); };
}

void fifo(const fs::path& path) { ASSERT_EQ(mkfifo(path.c_str(), 0644), 0) << path; }
void link(const fs::path& target, const fs::path& path) { fs::create_symlink(target, path); }
void mode(const fs::path& path, fs::perms perms) { fs::permissions(path, perms); }

// --- the keys

// In the image C:\BAD.TRD, whose rows 1 to 3 are the good files: view each as a dump, a
// listing and a picture, extract, copy out one and two, add C:\SRC\GOOD.$B from the other
// panel, mark deleted, pack in the image panel and in the DOS panel. A picture that could
// not be read does not open, so "F7 Esc Esc Enter" closes it or leaves the image, then
// opens the image again.
const std::string imageRowKeys =
    "F3 End PgUp Esc Enter Esc Down F3 PgDn Esc Down Enter Down Esc F7 Esc Esc Enter "
    "Home F4 F5 Space Space F5 Tab Home Enter Down F5 Tab F8 \"y\" F6 Esc F6";
// Opening the image from its row (row 2 of C:\, after SRC).
const std::string imageKeys = "Down Enter " + imageRowKeys;
// The same, first over the damaged records (all of type B) from row 4 on.
const std::string badRowKeys = "Down Enter End F3 End Esc Enter PgDn Esc F4 Up F3 Esc Enter Esc F5 Home " + imageRowKeys;

std::string repeated(const std::string& keys, int times) {
  std::string all;
  for (int i = 0; i < times; ++i) all += keys + " ";
  return all;
}

enum class User { root, ordinary };

struct BadInput {
  const char* name = "";
  std::function<void(const fs::path& root)> make = {};  // lays out the drive's root
  std::string keys = {};                                // what the user does before F10
  std::vector<std::string> actedOn = {};                // what those keys may change (paths below the root)
  std::vector<std::string> says = {};                   // messages that must be among those shown
  User user = User::root;
  std::string startIn = {};                             // the start-up directory below the root
};

const std::string longName(251, 'n');
const std::string longDirectory(255, 'd');

const BadInput badInputs[] = {
    {.name = "a 655,360-byte file of random bytes",
     .make = [](const fs::path& root) { imageLayout(root, randomBytes(655360, 1)); },
     .keys = "Down Enter F3 End PgUp Esc Down F3 PgDn Esc End F3 Esc F7 Esc Esc Enter F4 F5 Space Space F5 "
     "Tab Home Enter Down F5 Tab F8 \"y\" F6 Esc F6",
     .actedOn = {"BAD.TRD"}},
    {.name = "a catalogue with no end marker",
     .make = badImage([] {
       std::vector<std::string> records;
       for (int i = 3; i < 128; ++i) {
         std::string junk = randomBytes(3, static_cast<uint32_t>(i));
         records.push_back(badRecord("junk" + std::to_string(i), static_cast<uint16_t>(i * 97),
                                     static_cast<uint8_t>(junk[0] & 7), static_cast<uint8_t>(junk[1] & 15),
                                     static_cast<uint8_t>(1 + (junk[2] & 127))));
       }
       return imageWithRecords(records, 128);
     }),
     .keys = badRowKeys,
     .actedOn = {"BAD.TRD"}},
    {.name = "records pointing past track 159",
     .make = badImage([] {
       return imageWithRecords({badRecord("track200", 1000, 5, 0, 200), badRecord("runs off", 5000, 20, 15, 159),
                                badRecord("farthest", 65280, 255, 255, 255)});
     }),
     .keys = badRowKeys,
     .actedOn = {"BAD.TRD"}},
    {.name = "sectorCount 0 and 255",
     .make = badImage([] {
       return imageWithRecords({badRecord("none", 500, 0, 0, 5), badRecord("all", 65280, 255, 0, 1),
                                badRecord("pastend", 65280, 255, 0, 150)});
     }),
     .keys = badRowKeys,
     .actedOn = {"BAD.TRD"}},
    {.name = "fileCount above 128",
     .make = badImage([] { return imageWithRecords({}, 200); }),
     .keys = imageKeys,
     .actedOn = {"BAD.TRD"},
     .says = {"To many files in TRD file."}},
    {.name = "freeSectors 8000h",
     .make = badImage([] {
       std::string image = imageOf(goodFiles());
       put16(image, freeSectorsAt, 0x8000);
       return image;
     }),
     .keys = imageKeys,
     .actedOn = {"BAD.TRD"},
     .says = {"No free space in TRD file."}},
    {.name = "freeSectors FFFFh",
     .make = badImage([] {
       std::string image = imageOf(goodFiles());
       put16(image, freeSectorsAt, 0xFFFF);
       return image;
     }),
     .keys = imageKeys,
     .actedOn = {"BAD.TRD"},
     .says = {"No free space in TRD file."}},
    {.name = "binary label, name and type bytes",
     .make = badImage([] {
       std::vector<ZxFile> files = goodFiles();
       const char types[] = {'\0', '\\', '/', '*', '?', ':', '\xFF', ' ', '.', '"', '\x1B', '\n'};
       for (char type : types)
         files.push_back(ZxFile{.name = std::string("\x1B[2J\n\r\x07\x00", 8), .type = type, .length = 300, .sectors = 2});
       return imageOf(files, std::string("\0\x1B\n\r\x07\xFF\x08\\", 8));
     }),
     // Then all of them extracted, and copied out.
     .keys = imageKeys + " Enter \"+\" F4 \"+\" F5",
     .actedOn = {"BAD.TRD"}},
    {.name = "a Hobeta file with a bad checksum",
     .make =
         [](const fs::path& root) {
           imageLayout(root, imageOf(goodFiles()));
           writeFile(root / "BADSUM.$B", hobetaOf(basicFile("badsum", basicProgram()), false));
         },
     .keys = "Down Enter Tab Home Enter Down F5 Tab",
     .actedOn = {"BAD.TRD"}},
    {.name = "a Hobeta file shorter than its header says",
     .make =
         [](const fs::path& root) {
           imageLayout(root, imageOf(goodFiles()));
           ZxFile file = basicFile("short", basicProgram());
           file.sectors = 10;
           writeFile(root / "SHORT.$B", hobetaOf(file));
         },
     // Enter on it, view, extract, copy out, show as a screen; then add it to C:\BAD.TRD
     // from the DOS panel and from its own panel.
     .keys = "End Enter F3 End Esc Enter Esc F4 F5 F7 Esc Esc Tab Down Enter Tab F5 Enter F5 Esc",
     .actedOn = {"BAD.TRD"}},
    {.name = "a Hobeta file of exactly 17 bytes",
     .make =
         [](const fs::path& root) {
           imageLayout(root, imageOf(goodFiles()));
           ZxFile tiny{.name = "tiny", .type = 'B', .start = 10, .length = 1000, .sectors = 4};
           writeFile(root / "TINY.$B", hobetaOf(tiny).substr(0, 17));
         },
     .keys = "Down Enter Tab Home Enter Down F5 Tab",
     .actedOn = {"BAD.TRD"}},
    {.name = "BASIC lines that run past the buffer",
     .make =
         [](const fs::path& root) {
           std::string endless = basicLine(1, "\xF5\"a\"\x0D") + basicLine(2, "\xEA", 0xFFFF);
           std::string overrun = basicLine(1, std::string(200, '\xF5'), 1000);
           std::string full;
           for (uint16_t n = 1; full.size() < 65280 - 300; ++n)
             full += basicLine(n, std::string(250, static_cast<char>('A' + n % 26)));
           full += basicLine(9999, "\xEA", 0xFFF0);
           full.resize(65280, '\xEA');
           ZxFile big = basicFile("full", full, 65535);
           std::vector<ZxFile> files = goodFiles();
           files.insert(files.end(), {basicFile("endless", endless), basicFile("overrun", overrun, 300), big});
           imageLayout(root, imageOf(files));
           writeFile(root / "BIG.$B", hobetaOf(big));
         },
     // List, export and dump each damaged program in the image, then the Hobeta file.
     .keys = "Down Enter End Enter F2 \"L1\" Enter Esc F3 End F2 \"H1\" Enter Esc Up Enter F2 \"L2\" Enter Esc "
             "Up Enter F2 \"L3\" Enter Esc F3 End Esc Esc End Enter Enter F2 \"L4\" Enter Esc F3 End Esc Esc",
     .actedOn = {"BAD.TRD"}},
    {.name = "a length of 65,535",
     .make = badImage([] {
       std::vector<ZxFile> files = goodFiles();
       files.push_back(ZxFile{.name = "longcode", .type = 'C', .start = 0, .length = 65535, .sectors = 255});
       files.push_back(ZxFile{.name = "longbas", .type = 'B', .start = 0, .length = 65535, .sectors = 1});
       return imageOf(files);
     }),
     .keys = "Down Enter End F3 End F2 \"H1\" Enter Esc Enter F2 \"L1\" Enter Esc Up F3 End PgUp Esc "
             "F7 Down PgDn End Esc Esc Enter Space Space F4 Tab Home Enter Down F5 Tab",
     .actedOn = {"BAD.TRD"}},
    {.name = "a directory of 3,000 matching files",
     .make =
         [](const fs::path& root) {
           char name[16];
           for (int i = 0; i < 3000; ++i) {
             std::snprintf(name, sizeof name, "T%04d.TAP", i);
             writeFile(root / name, std::string(100, static_cast<char>(i)));
           }
         },
     .keys = "End PgUp PgDn Right Left Home \"+*-\" Space Ins Tab End F5 Tab F5 F8 \"n\"",
     .says = {"More than 2500 files here: only the first 2500 are listed."}},
    {.name = "host names with ESC, newline, UTF-8, 255 bytes and only case apart",
     .make =
         [](const fs::path& root) {
           fs::create_directory(root / longDirectory);
           writeFile(root / longDirectory / "inner.$b", goodHobeta());
           writeFile(root / "esc\x1bname.trd", imageOf(goodFiles(), "escape"));
           writeFile(root / "Game.trd", imageOf(goodFiles(), "Game"));
           writeFile(root / "GAME.TRD", imageOf(goodFiles(), "GAME"));
           writeFile(root / "game.TRD", imageOf(goodFiles(), "game"));
           writeFile(root / "new\nline.$b", goodHobeta());
           writeFile(root / (longName + ".tap"), std::string(100, 't'));
           writeFile(root / "\xC3\xBCn\xC3\xAF" "c\xC3\xB6" "d\xC3\xA9.scr", screenBytes());
         },
     // Into the long directory and back; open and leave each file; copy each into the
     // long directory; delete the tape file with the long name.
     .keys = "Enter Home Enter " + repeated("Down Enter Esc", 7) + "Tab Enter Tab Home " + repeated("Down F5", 7) +
             "End Up F8 \"y\"",
     .actedOn = {longName + ".tap"}},
    {.name = "read-only files",
     .make =
         [](const fs::path& root) {
           fs::create_directory(root / "DST");
           writeFile(root / "DST" / "W.TAP", std::string(100, 'o'));
           writeFile(root / "GOOD.TRD", imageOf(goodFiles()));
           writeFile(root / "RO.TRD", imageOf(goodFiles(), "readonly"));
           writeFile(root / "RO.TAP", std::string(100, 'r'));
           writeFile(root / "W.TAP", std::string(100, 'w'));
           for (const char* path : {"DST/W.TAP", "RO.TRD", "RO.TAP"}) mode(root / path, fs::perms::owner_read);
         },
     // Open, pack and delete the read-only image; copy the read-only file out, and a file
     // over a read-only one; copy both into an image.
     .keys = "Tab Enter Tab Down Down Enter Esc F6 F8 \"y\" Down F5 Down F5 F8 \"n\" Tab Home Enter Down Enter Tab Up F5 Up F5",
     .says = {"Can`t read some file: C:\\RO.TRD"}},
    {.name = "a read-only start-up directory",
     .make =
         [](const fs::path& root) {
           fs::create_directory(root / "RO");
           writeFile(root / "RO" / "GAME.TRD", imageOf(goodFiles()));
           writeFile(root / "OUTSIDE.$B", goodHobeta());
           mode(root / "RO", fs::perms::owner_read | fs::perms::owner_exec);
         },
     // Open the image, extract, mark deleted, pack; a new image; up to the root (where the
     // read-only directory is not listed) and a copy into it; delete the image.
     .keys = "Down Enter F4 F8 \"y\" F6 Esc F4 Enter Tab Home Enter F5 Tab F8 \"y\"",
     .actedOn = {"RO/GAME.TRD"},
     .says = {"Can`t pack TRD file: it is left as it was.", "The new disk image could not be created."},
     .user = User::ordinary,
     .startIn = "RO"},
    {.name = "an unreadable directory",
     .make =
         [](const fs::path& root) {
           fs::create_directory(root / "LOCKED");
           writeFile(root / "LOCKED" / "F.TRD", imageOf(goodFiles()));
           writeFile(root / "GOOD.$B", goodHobeta());
           // Writable, so that it is listed as a directory, but not readable.
           mode(root / "LOCKED", fs::perms::owner_write | fs::perms::owner_exec);
         },
     // Every key in the empty panel of the directory; then a copy into it.
     .keys = "Enter Enter Space Ins \"+*-\" End F3 F4 Esc F5 F6 F7 F8 Del Alt+D Esc Tab Down F5 Tab",
     .user = User::ordinary},
    {.name = "FIFOs named X.TAP and as the files the program writes",
     .make =
         [](const fs::path& root) {
           writeFile(root / "GAME.TRD", imageOf(goodFiles()));
           for (const char* name : {"X.TAP", "Y.TRD", "prog____.$B", "Velmora!.Swp", "ImageTRD.TRD"}) fifo(root / name);
         },
     .keys = "Enter F4 F5 F8 \"y\" F6 Esc F6 F4 Enter",
     .actedOn = {"GAME.TRD"},
     .says = {"The new disk image could not be created."}},
    {.name = "symbolic link loops",
     .make =
         [](const fs::path& root) {
           writeFile(root / "GAME.TRD", imageOf(goodFiles()));
           link("LOOP.TRD", root / "LOOP.TRD");
           link("B.TAP", root / "A.TAP");
           link("A.TAP", root / "B.TAP");
           link(".", root / "UP");
           link("missing", root / "prog____.$B");
         },
     // Thirty levels down the directory that contains itself, work on the image found
     // there, then on down until the host gives up on the path.
     .keys = "Enter " + repeated("Down Enter", 30) + "Down Down Enter F4 F5 F8 \"y\" F6 Esc Home " +
             repeated("Down Enter", 40),
     .actedOn = {"GAME.TRD"}},
    {.name = "the start-up directory removed while the program runs",
     .make =
         [](const fs::path& root) {
           fs::create_directory(root / "WORK");
           writeFile(root / "WORK" / "GAME.TRD", imageOf(goodFiles()));
           writeFile(root / "ALSO.TRD", imageOf(goodFiles()));
         },
     // The left panel goes up to the root; the right opens the image, and the emulator
     // started on it removes the start-up directory: the panels read again on its return
     // find the image gone. Then the commands of the DOS panel that showed it, a new image
     // in the root and in the start-up directory, and the commands on ALSO.TRD in the root.
     .keys = "Tab Home Enter Tab Down Enter Ctrl+Enter F3 Esc F8 \"y\" F6 Tab F4 Enter Tab F4 Enter "
             "Tab Enter F4 F5 F8 \"y\" F6 Esc Tab F5 Enter F8 F6",
     .actedOn = {"WORK", "ALSO.TRD"},
     .says = {"The image file is gone.", "The new disk image could not be created."},
     .startIn = "WORK"},
};

class BadInputTest : public testing_support::MachineTest, public ::testing::WithParamInterface<BadInput> {
 protected:
  BadInputTest() {
    // The emulator a user runs on an image here removes the directory the image is in.
    writeFile(tools / "remover", "#!/bin/sh\nrm -rf -- \"$(dirname -- \"$2\")\"\n");
    fs::permissions(tools / "remover", fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
    machine.dos.setEmulator({(tools / "remover").string()});
  }

  testing_support::TempDir tools;

  // A fresh root on the drive, laid out for the case.
  Tree prepare(const BadInput& c, const fs::path& root, bool withOutput = false) {
    emptyDirectory(root);
    c.make(root);
    if (withOutput) {
      fs::create_directory(root / "OUT");
      writeFile(root / "OUT" / "SCRATCH.TRD", imageOf({}));
    }
    if (c.user == User::ordinary) OrdinaryUser::own(root);
    return treeOf(root);
  }

  template <typename F>
  auto as(User user, F f) {
    if (user == User::root) return f();
    OrdinaryUser ordinary;
    return f();
  }

  // Only what the user acted on changed; whatever is new is no temporary.
  static void expectOnlyActedOnChanged(const Tree& before, const Tree& after, const std::vector<std::string>& actedOn) {
    for (const std::string& path : differences(before, after)) {
      bool isNew = !before.contains(path);
      EXPECT_TRUE(within(path, actedOn) || (isNew && !isTemporary(path))) << (isNew ? "new: " : "changed: ") << path;
    }
  }

  static void expectSystemMessages(const std::vector<std::string>& messages, const std::vector<std::string>& says) {
    for (const std::string& message : messages) EXPECT_TRUE(isSystemMessage(message)) << message;
    for (const std::string& message : says)
      EXPECT_TRUE(std::find(messages.begin(), messages.end(), message) != messages.end()) << "not said: " << message;
  }
};

TEST_P(BadInputTest, TheProgramGoesOnAndChangesOnlyWhatTheUserActedOn) {
  const BadInput& c = GetParam();
  const fs::path& root = drive.path();

  // The whole program in this process.
  Tree before = prepare(c, root);
  ASSERT_TRUE(machine.dos.setCurrentFromHost(root / c.startIn));
  Session inProcess = as(c.user, [&] { return runProgram(machine, c.keys + " F10"); });
  EXPECT_EQ(inProcess.exitCode, 0);
  expectSystemMessages(inProcess.messages, c.says);
  expectOnlyActedOnChanged(before, treeOf(root), c.actedOn);

  // The binary, with the same keys (and the same keys closing the same messages).
  testing_support::TempDir other;
  Tree headlessBefore = prepare(c, other.path());
  Session headless = runHeadless(other.path(), other.path() / c.startIn, inProcess.keys,
                                 {"--emulator", (tools / "remover").string()}, c.user == User::ordinary);
  EXPECT_EQ(headless.exitCode, 0);
  EXPECT_EQ(headless.problem, "");
  EXPECT_EQ(headless.messages, inProcess.messages);
  expectOnlyActedOnChanged(headlessBefore, treeOf(other.path()), c.actedOn);

  // Each operation on each file.
  before = prepare(c, root, true);
  ASSERT_TRUE(machine.dos.setCurrentFromHost(root));
  OperationsRun operations = as(c.user, [&] { return exerciseOperations(machine, "C:\\", "C:\\OUT\\"); });
  EXPECT_EQ(operations.problems, std::vector<std::string>{});
  expectSystemMessages(operations.messages, {});
  std::vector<std::string> changed = c.actedOn;
  changed.push_back("OUT");
  for (const std::string& image : operations.changedImages)
    if (auto host = machine.dos.hostPath(image)) changed.push_back(host->lexically_relative(root).generic_string());
  expectOnlyActedOnChanged(before, treeOf(root), changed);
}

// The cases above run the binary as the ordinary user wherever it was built: here in a
// folder only root can enter, as a clone in a home folder of mode 0700 builds it.
TEST(OrdinaryUserRuns, TheBinaryBuiltInAFolderOnlyRootCanEnter) {
  if (!OrdinaryUser::needed()) GTEST_SKIP() << "needs root to act as another user";
  testing_support::TempDir home, drive, snapshots;
  fs::permissions(home.path(), fs::perms::owner_all);
  fs::copy_file(VELMORA_BINARY, home / "velmora");
  OrdinaryUser::own(snapshots.path());
  testing_support::RunResult run =
      runAsOrdinaryUser({"--drive", "C:=" + drive.path().string(), "--keys", "F10"}, drive.path(), snapshots.path(),
                        home / "velmora");
  EXPECT_EQ(run.exitCode, 0) << run.stderrText;
}

void PrintTo(const BadInput& c, std::ostream* os) { *os << c.name; }

INSTANTIATE_TEST_SUITE_P(Cases, BadInputTest, ::testing::ValuesIn(badInputs),
                         [](const auto& info) { return testing_support::testNameOf(info.param.name); });

}  // namespace
}  // namespace robustness
