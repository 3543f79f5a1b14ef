// The tool's arguments, exit codes and names: what a script relies on.
#include <gtest/gtest.h>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/testmachine.h"
#include "tool/tooltest.h"
#include "tool/toolrun.h"

namespace {

using namespace tooltest;
using testing_support::readFile;
using testing_support::writeFile;

// Runs the tool's commands in a scratch directory and holds them to their exit codes, their text
// on both streams and the files they leave. A test writes small disks, tapes or text files through
// ToolDir, hands argument lists to dir.run and compares the ToolResult, at times with a second run
// of the tool. The tables fix the codes: 1 for a NAME not found or a listing with some image
// missing, 2 for refused arguments, 3 for input that cannot be read, 5 for a failed write. Rows of
// a table share one directory, so a stray write would disturb the rows after it.
TEST(ToolUsage, ExitCodesOfTheCommonMistakes) {
  ToolDir dir;
  dir.file("disk.trd", threeFileDisk());
  writeFile(dir / "notes.txt", "not a Spectrum file\n");
  struct Case {
    std::vector<std::string> args;
    int code;
  } cases[] = {
      {{}, 2},
      {{"frobnicate"}, 2},
      {{"ls"}, 2},
      {{"ls", "disk.trd", "--bogus"}, 2},
      {{"get", "disk.trd", "--as", "zip"}, 2},
      {{"scr", "disk.trd"}, 2},                   // no -o
      {{"basic", "disk.trd", "--encoding", "latin1"}, 2},
      {{"ls", "missing.trd"}, 3},
      {{"ls", "notes.txt"}, 3},
      {{"ls", "disk.trd", "NOSUCH"}, 1},
      {{"identify", "disk.trd", "notes.txt"}, 3},
      {{"identify", "disk.trd"}, 0},
      {{"get", "missing.trd"}, 3},
      {{"get", "disk.trd", "-o", "nodir"}, 5},
      {{"get", "disk.trd", "-o", ".", "-O"}, 2},
      {{"put", "notes.txt", "disk.trd"}, 3},     // no image to put into
      {{"put", "disk.trd"}, 2},
      {{"rm", "missing.trd", "boot"}, 3},
      {{"rm", "disk.trd", "NOSUCH"}, 1},
      {{"pack", "notes.txt"}, 3},
      {{"new", "disk.trd"}, 2},
      {{"new", "x.trd", "--label", "muchtoolong"}, 2},
      {{"basic", "missing"}, 3},
      {{"hex", "disk.trd", "NOSUCH"}, 1},
      {{"check", "notes.txt"}, 3},
      {{"check", "--fix", "-"}, 2},              // a repaired image and the report would share stdout
      {{"help", "ls"}, 0},
      {{"get", "--help"}, 0},
      {{"--version"}, 0},
  };
  for (const Case& c : cases) {
    std::string shown;
    for (const std::string& a : c.args) shown += a + " ";
    SCOPED_TRACE(shown);
    ToolResult r = dir.run(c.args);
    EXPECT_EQ(r.exitCode, c.code) << r.err;
    if (c.code == 3) {
      // One line that names the file it could not read.
      EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
      bool named = false;
      // Starts at 1 to pass over the command. The colon asks for the message's form, name then
      // reason; where a row has two files, a match on either is enough.
      for (size_t i = 1; i < c.args.size(); ++i) named = named || r.err.find(c.args[i] + ":") != std::string::npos;
      EXPECT_TRUE(named) << r.err;
    }
  }
  // None of them wrote anything.
  EXPECT_EQ(entriesOf(dir.path()), (std::set<std::string>{"disk.trd", "notes.txt"}));
  EXPECT_TRUE(readFile(dir / "disk.trd") == threeFileDisk());
}

TEST(ToolUsage, PutAndNewRefuseAFileWithoutAName) {
  ToolDir dir;
  dir.file("disk.trd", threeFileDisk());
  writeFile(dir / "code.bin", "abc");
  // Passed to run as standard input for the rows with -, while the same bytes lie on disk as
  // code.bin.
  std::filesystem::path input = dir / "code.bin";
  struct Case {
    std::vector<std::string> args;
    long lines;  // of standard error
  } cases[] = {
      {{"put", "disk.trd", "-"}, 1},                  // standard input has no name
      {{"put", "disk.trd", "code.bin", "-"}, 1},
      {{"put", "disk.trd", "code.bin", "--name", ""}, 1},
      {{"put", "disk.trd", "-", "--name="}, 1},
      {{"new", "new.trd", "-"}, 1},
      {{"new", "new.trd", "code.bin", "-"}, 1},
      {{"new", "new.trd", "-", "--name", ""}, 1},
      {{"new", "new.trd", "--name", "one.C"}, 2},     // no FILE for --name to name; the usage line
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + c.args.back());
    ToolResult r = dir.run(c.args, input);
    EXPECT_EQ(r.exitCode, 2) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), c.lines) << r.err;
    EXPECT_NE(r.err.find("--name"), std::string::npos) << r.err;
    // Checked in the loop because of the row with code.bin before -: the first file has a usable
    // name, yet nothing of it may reach the disk when the second is refused.
    EXPECT_TRUE(readFile(dir / "disk.trd") == threeFileDisk());
    EXPECT_FALSE(std::filesystem::exists(dir / "new.trd"));
  }
  // The same - is accepted once --name supplies a name, so the refusals above are about the name
  // alone.
  ToolResult named = dir.run({"put", "disk.trd", "-", "--name", "piped.C"}, input);
  EXPECT_EQ(named.exitCode, 0) << named.err;
  EXPECT_NE(dir.run({"ls", "disk.trd"}).out.find("piped.C"), std::string::npos);
  // new takes the raw fields as put does.
  ToolResult made = dir.run({"new", "new.trd", "-", "--name", "piped", "--type", "D", "--start", "0x6000"}, input);
  EXPECT_EQ(made.exitCode, 0) << made.err;
  ToolResult listed = dir.run({"ls", "-l", "new.trd"});
  // 0x6000 is 24576; the three bytes of abc give length 3 and one sector.
  EXPECT_NE(listed.out.find("piped.D      D  24576     3   1"), std::string::npos) << listed.out;
}

TEST(ToolUsage, HelpOfEachCommandShowsItsUsage) {
  ToolDir dir;
  for (const char* command : {"ls", "get", "put", "rm", "pack", "new", "convert", "basic", "hex", "scr", "check",
                              "identify"}) {
    ToolResult byHelp = dir.run({"help", command});
    ToolResult byOption = dir.run({command, "--help"});
    EXPECT_EQ(byHelp.exitCode, 0);
    EXPECT_EQ(byHelp.out, byOption.out);
    // rfind from position 0 can match at the start alone, so 0u means the text begins with this
    // usage line.
    EXPECT_EQ(byHelp.out.rfind(std::string("usage: velmora-tool ") + command + " ", 0), 0u) << byHelp.out;
    EXPECT_NE(byHelp.out.find("Exit codes"), std::string::npos) << command;
  }
}

// Names as every command writes them, and as patterns find them.
class ToolNames : public ::testing::Test {
 protected:
  ToolDir dir;
  void SetUp() override {
    // The second name's literal is split after \x01 because the c that follows is a hex digit and
    // would be taken into the escape. The true in the fourth entry marks a deleted file, which
    // still takes up its sector.
    writeFile(dir / "names.trd", text(trdOf({
                                     {"Hello   ", 'C', 32768, 100, 1},
                                     {"a\\b\x01" "c   ", 'C', 0, 10, 1},
                                     {"LOADER  ", 'B', 50, 50, 1},
                                     {"gone    ", 'C', 0, 256, 1, true},
                                     {"Hello2  ", '\x7f', 0, 1, 1},
                                 })));
  }
  // A second disk of two programs.
  void putEyeAche(const std::string& name) {
    dir.file(name, text(trdOf({{"EYEACHE-", 'B', 10, 200, 1}, {"boot    ", 'B', 10, 100, 1}})));
  }
};

TEST_F(ToolNames, TrailingBlanksTrimmedUnprintableEscaped) {
  ToolResult r = dir.run({"ls", "names.trd"});
  EXPECT_EQ(r.exitCode, 0);
  // The backslash inside the name is doubled so that it cannot be confused with the one that
  // starts \x01; the deleted file is left out.
  EXPECT_EQ(r.out, "Hello.C\na\\\\b\\x01c.C\nLOADER.B\nHello2.\\x7F\n");
  // -a brings in the deleted file, with a star after its name. TR-DOS deletes by writing 1 over
  // the first byte, so gone is listed as \x01one, and its type C still matches the pattern.
  ToolResult all = dir.run({"ls", "-a", "names.trd", "*.C"});
  EXPECT_EQ(all.out, "Hello.C\na\\\\b\\x01c.C\n\\x01one.C *\n");
}

// A pattern without a dot is held against the name, so hello finds Hello but not Hello2; with a
// dot the type takes part, so *.b finds LOADER.B. Ranges ignore case as well: [a-h] takes the H of
// Hello.
TEST_F(ToolNames, PatternsIgnoreCaseAndMatchTheNameAloneWithoutADot) {
  struct Case {
    const char* pattern;
    const char* listed;
  } cases[] = {
      {"hello", "Hello.C\n"},
      {"HELLO*", "Hello.C\nHello2.\\x7F\n"},
      {"*.b", "LOADER.B\n"},
      {"h?llo.c", "Hello.C\n"},
      {"[a-h]*.C", "Hello.C\na\\\\b\\x01c.C\n"},
      {"a\\\\b\\x01c.C", "a\\\\b\\x01c.C\n"},   // the written form finds the file again
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern);
    ToolResult r = dir.run({"ls", "names.trd", c.pattern});
    EXPECT_EQ(r.out, c.listed);
  }
}

TEST_F(ToolNames, JsonGivesTheWrittenNameAndTheRawBytes) {
  ToolResult r = dir.run({"ls", "--json", "-a", "names.trd", "a*"});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_NE(r.out.find("\"name\":\"a\\\\\\\\b\\\\x01c.C\""), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\"nameBytes\":[97,92,98,1,99,32,32,32]"), std::string::npos) << r.out;
  // These figures are the whole disk's although a* selects one file: fileCount 5 includes the
  // deleted one. Five files of one sector leave 2544 - 5 = 2539 free, and the first free place is
  // sector 5 of track 1, counting sectors from 0.
  for (const char* key : {"\"format\":\"trd\"", "\"geometry\":{\"diskType\":22,\"tracks\":80,\"sides\":2}",
                          "\"cut\":false", "\"label\":\"TESTDISK\"", "\"free\":2539", "\"firstFree\":{\"track\":1,\"sector\":5}",
                          "\"fileCount\":5", "\"deletedCount\":1", "\"track\":1", "\"warnings\":[]"})
    EXPECT_NE(r.out.find(key), std::string::npos) << key << "\n" << r.out;
}

TEST(ToolHostNames, ASlashOrLeadingDotInANameStaysInTheOutputDirectory) {
  ToolDir dir;
  writeFile(dir / "odd.trd", text(trdOf({{"a/b     ", 'C', 0, 1, 1}, {"..      ", 'C', 0, 1, 1}})));
  ToolResult r = dir.run({"get", "odd.trd", "--as", "raw"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  // The slash becomes \x2F and a leading dot \x2E. In the name .. escaping the first dot is
  // enough, so the second stays.
  EXPECT_EQ(entriesOf(dir.path()), (std::set<std::string>{"odd.trd", "a\\x2Fb.C", "\\x2E..C"}));
}

TEST(ToolWrites, AReplacedFileKeepsItsModeAndANewOneFollowsTheUmask) {
  ToolDir dir;
  dir.file("disk.trd", threeFileDisk());
  namespace fs = std::filesystem;
  fs::permissions(dir / "disk.trd", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  writeFile(dir / "one.C", "x");
  ASSERT_EQ(dir.run({"put", "disk.trd", "one.C"}).exitCode, 0);
  EXPECT_EQ(fs::status(dir / "disk.trd").permissions(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  // The umask belongs to the whole process, so it is put back before the ASSERT below, which on
  // failure would return with it still set. A new file's 0666 less 027 leaves 0640.
  mode_t mask = ::umask(027);
  ToolResult made = dir.run({"new", "new.trd"});
  ::umask(mask);
  ASSERT_EQ(made.exitCode, 0);
  EXPECT_EQ(fs::status(dir / "new.trd").permissions(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  // The exact set also fails on a temporary file left beside the images.
  EXPECT_EQ(entriesOf(dir.path()), (std::set<std::string>{"disk.trd", "one.C", "new.trd"}));
}

TEST(ToolWrites, AListingThatCannotBeWrittenIsAFailedWrite) {
  // A listing lost to a full disk must not pass for one that was made.
  ToolDir dir;
  dir.file("disk.trd", threeFileDisk());
  for (const char* command : {"ls disk.trd", "ls -l disk.trd", "ls --json disk.trd", "check disk.trd",
                              "identify disk.trd", "identify --json disk.trd", "get -O disk.trd"}) {
    SCOPED_TRACE(command);
    // Goes through a shell, not dir.run, because standard output itself has to be /dev/full, a
    // Linux device whose writes fail as on a full disk. The quotes keep a path with blanks in one
    // piece.
    std::string line = "cd '" + dir.path().string() + "' && '" VELMORA_TOOL_BINARY "' " + command +
                       " >/dev/full 2>/dev/null";
    int status = std::system(line.c_str());
    // system returns a wait status, not an exit code; WEXITSTATUS has a meaning only after a
    // normal exit.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 5);
  }
}

TEST(ToolWrites, AReadOnlyImageIsNotChanged) {
  // The panels cannot open a file without its owner's write bit, also as root: nor does
  // the tool replace one.
  ToolDir dir;
  // Its system sector counts sectors in use as free: check --fix would mend it.
  std::string disk = threeFileDisk();
  // 2544 is 159 tracks of 16 sectors, the whole data area, stored low byte first: 0xF0, then 0x09.
  // With a correct count check --fix would have nothing to mend, and its refusal would not be
  // tested.
  disk[2048 + 229] = static_cast<char>(2544 & 0xFF);
  disk[2048 + 230] = static_cast<char>(2544 >> 8);
  dir.file("disk.trd", disk);
  dir.file("other.trd", threeFileDisk());
  ASSERT_EQ(dir.run({"convert", "other.trd", "other.scl"}).exitCode, 0);
  std::filesystem::remove(dir / "other.trd");
  writeFile(dir / "one.C", "x");
  namespace fs = std::filesystem;
  // Comes after the setup, since the owner's write bit has to be there while the disk is made.
  fs::permissions(dir / "disk.trd", fs::perms::owner_read | fs::perms::group_read);
  std::string before = readFile(dir / "disk.trd");
  // The commands share one disk, so its bytes and the directory are compared after each of them,
  // not once at the end.
  for (std::vector<std::string> command : std::vector<std::vector<std::string>>{
           {"put", "disk.trd", "one.C"}, {"rm", "disk.trd", "boot.B"}, {"pack", "disk.trd"},
           {"check", "--fix", "disk.trd"}, {"convert", "other.scl", "disk.trd"}}) {
    SCOPED_TRACE(command[0]);
    ToolResult r = dir.run(command);
    EXPECT_EQ(r.exitCode, 5) << r.err;
    EXPECT_NE(r.err.find("disk.trd: Permission denied"), std::string::npos) << r.err;
    EXPECT_TRUE(readFile(dir / "disk.trd") == before);
    EXPECT_EQ(entriesOf(dir.path()), (std::set<std::string>{"disk.trd", "one.C", "other.scl"}));
  }
}

TEST(ToolWrites, APipeIsWrittenToNotReplaced) {
  ToolDir dir;
  dir.file("UMT2_3.$B", testing_support::hobetaOf({"UMT2_3", 'B', 10, 1000, 4}));
  std::filesystem::path pipe = dir / "pipe";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  // Both ends held here, so the tool neither waits for a reader nor leaves one waiting; the
  // dump fits the pipe's buffer.
  int in = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
  // The reader is open already, so this returns at once; opened first, a write end would block
  // until a reader came.
  int out = ::open(pipe.c_str(), O_WRONLY);
  ASSERT_GE(in, 0);
  ASSERT_GE(out, 0);
  ToolResult r = dir.run({"hex", "UMT2_3.$B", "-o", "pipe"});
  ::close(out);
  std::string received;
  char block[4096];
  // Ends on 0, when the write ends are closed and the pipe is drained, or on -1; n is signed so
  // that an error is not taken for a huge count.
  for (ssize_t n; (n = ::read(in, block, sizeof block)) > 0;) received.append(block, static_cast<size_t>(n));
  ::close(in);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  // Writing a new file and renaming it over the name would leave a regular file here.
  EXPECT_TRUE(std::filesystem::is_fifo(pipe));
  EXPECT_FALSE(received.empty());
  EXPECT_TRUE(received == dir.run({"hex", "UMT2_3.$B"}).out);
  EXPECT_EQ(entriesOf(dir.path()), (std::set<std::string>{"UMT2_3.$B", "pipe"}));
}

TEST_F(ToolNames, SeveralImagesInOneListing) {
  putEyeAche("EyeAche.trd");
  ToolResult r = dir.run({"ls", "names.trd", "EyeAche.trd", "loader", "boot"});
  EXPECT_EQ(r.exitCode, 0) << r.err;  // each NAME matched in one of them
  EXPECT_EQ(r.out, "names.trd:\nLOADER.B\n\nEyeAche.trd:\nboot.B\n");
  ToolResult json = dir.run({"ls", "--json", "names.trd", "EyeAche.trd", "missing.trd"});
  // The code is 1 because two images could be listed; where none can be read it is 3, as in the
  // missing.scl row of the next test.
  EXPECT_EQ(json.exitCode, 1);  // missing.trd is an image that is not there; the others listed
  EXPECT_EQ(std::count(json.out.begin(), json.out.end(), '\n'), 3);
  EXPECT_NE(json.out.find("{\"file\":\"missing.trd\",\"status\":\"unreadable\""), std::string::npos) << json.out;
}

// A later argument is a NAME if it matches a file inside an image, even when a host file is called
// the same. Failing that, an existing host file, a container's extension or a slash makes it an
// image, and what is left is a NAME. --images turns the guessing off: loader is then opened as the
// disk it is.
TEST_F(ToolNames, ALaterArgumentIsAnImageUnlessItCanOnlyBeAName) {
  // Host files that happen to be named like files of names.trd, one of them an image itself.
  putEyeAche("EyeAche.trd");
  putEyeAche("loader");
  writeFile(dir / "notes.txt", "text");
  const std::string names = "names.trd:\nHello.C\na\\\\b\\x01c.C\nLOADER.B\nHello2.\\x7F\n";
  const std::string eyeAche = "\nEyeAche.trd:\nEYEACHE-.B\nboot.B\n";
  struct Case {
    std::vector<std::string> args;
    int code;
    std::string out;
  } cases[] = {
      {{"names.trd", "loader"}, 0, "LOADER.B\n"},                       // a host file, but it matches inside
      {{"names.trd", "EyeAche.trd", "loader"}, 0, "names.trd:\nLOADER.B\n\nEyeAche.trd:\n"},
      {{"names.trd", "hello"}, 0, "Hello.C\n"},                         // no host file: a NAME
      {{"names.trd", "notes.txt", "EyeAche.trd"}, 1, names + eyeAche},  // a host file matching nothing
      {{"names.trd", "missing.trd", "EyeAche.trd"}, 1, names + eyeAche}, // a container's extension
      {{"names.trd", "no/such", "EyeAche.trd"}, 1, names + eyeAche},     // a slash
      {{"missing.scl", "gone.tap"}, 3, ""},
      {{"--images", "names.trd", "loader"}, 0, names + "\nloader:\nEYEACHE-.B\nboot.B\n"},
      {{"--images", "names.trd", "notes.txt"}, 1, names},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"ls"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    std::string shown;
    for (const std::string& a : args) shown += a + " ";
    SCOPED_TRACE(shown);
    ToolResult r = dir.run(args);
    EXPECT_EQ(r.exitCode, c.code) << r.err;
    EXPECT_EQ(r.out, c.out);
    // Each image that cannot be read is named in a line of its own; no NAME is reported.
    for (const std::string& a : c.args) {
      if (a.find('.') != std::string::npos && !std::filesystem::exists(dir / a)) {
        EXPECT_NE(r.err.find(a + ": No such file"), std::string::npos) << r.err;
      }
    }
    EXPECT_EQ(r.err.find("no file matches"), std::string::npos) << r.err;
  }
}

TEST(ToolIdentify, OneJsonObjectAFileWithItsStatus) {
  ToolDir dir;
  dir.file("CSCFINAL.TRD", cutWithAnOverlongRecord());
  dir.file("truncated_v1.z80", truncatedSnapshot());
  writeFile(dir / "notes.txt", "text");
  ToolResult r = dir.run({"identify", "--json", "CSCFINAL.TRD", "truncated_v1.z80", "notes.txt", "missing"});
  // One bad file sets the code although CSCFINAL.TRD is ok; ls gives 1 for such a mixture.
  EXPECT_EQ(r.exitCode, 3);
  struct Case {
    const char* file;
    const char* status;
  } cases[] = {{"CSCFINAL.TRD", "ok"}, {"truncated_v1.z80", "damaged"}, {"notes.txt", "unknown"}, {"missing", "unreadable"}};
  // Carried from row to row: a search starts at the last match, so the objects must come in the
  // order of the arguments. Once a find fails, the rows after it fail too.
  size_t at = 0;
  for (const Case& c : cases) {
    at = r.out.find(std::string("{\"file\":\"") + c.file + "\",\"status\":\"" + c.status + "\"", at);
    EXPECT_NE(at, std::string::npos) << c.file << "\n" << r.out;
  }
  EXPECT_NE(r.out.find("\"cut\":true"), std::string::npos);
  EXPECT_NE(r.out.find("\"problem\":\"truncated_v1.z80: damaged z80: version 1 packed memory has no end mark\""), std::string::npos) << r.out;
}

TEST(ToolStdin, DashReadsStandardInputAndWritesStandardOutput) {
  ToolDir dir;
  std::filesystem::path tape =
      dir.file("LIFE.TAP", testing_support::tapOf({{"life", 0, 10, testing_support::basicLine(10, "\xEF\"\"\xAF\x0D")},
                                                   {"lifecode", 3, 40000, std::string(900, '\x3C')}}));
  ToolResult listed = dir.run({"ls", "-"}, tape);
  EXPECT_EQ(listed.exitCode, 0) << listed.err;
  EXPECT_EQ(listed.out, dir.run({"ls", "LIFE.TAP"}).out);
  ToolResult raw = dir.run({"get", "-", "lifecode", "--as", "raw", "-O"}, tape);
  EXPECT_EQ(raw.exitCode, 0) << raw.err;
  ToolResult written = dir.run({"get", "LIFE.TAP", "lifecode", "--as", "raw"});
  // The tape's type 3 is written with the extension C, and the file holds the same bytes as -O
  // sends to standard output.
  EXPECT_EQ(raw.out, readFile(dir / "lifecode.C"));
}

}  // namespace
