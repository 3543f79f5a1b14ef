// The tool's edges: the numbers options take, inputs that never end, host paths on the
// terminal and in JSON, and one exit code for one cause.
#include <gtest/gtest.h>
#include <cstdlib>

#include "containers/tap.h"
#include "support/testmachine.h"
#include "tool/toolrun.h"
#include "tool/tooltest.h"

// The sanitizer build, as GCC and clang tell it.
#if defined(__SANITIZE_ADDRESS__)
#define UNDER_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define UNDER_ADDRESS_SANITIZER 1
#endif
#endif

namespace {

namespace fs = std::filesystem;
using namespace tooltest;
using testing_support::readFile;
using testing_support::writeFile;

std::string shownArgs(const std::vector<std::string>& args) {
  std::string shown;
  for (const std::string& a : args) shown += a + " ";
  return shown;
}

size_t lineCount(const std::string& text) { return static_cast<size_t>(std::count(text.begin(), text.end(), '\n')); }

TEST(ToolNumbers, AreDecimalOrHexadecimalAndNothingElse) {
  ToolDir dir;
  writeFile(dir / "code.bin", "12345");
  struct Case {
    std::vector<std::string> options;
    int code;
    const char* listed;  // in ls -l of the file put
  } cases[] = {
      {{"--start", "030000"}, 0, " 30000     5"},  // a leading zero is no octal
      {{"--start", "0x7530"}, 0, " 30000     5"},
      {{"--start", "0X7530"}, 0, " 30000     5"},
      {{"--start", "65535"}, 0, " 65535     5"},
      {{"--start", "65536"}, 2, nullptr},
      {{"--start", "99999999999999999999999"}, 2, nullptr},
      {{"--start", "3k"}, 2, nullptr},
      {{"--start", " 5"}, 2, nullptr},
      {{"--start", "+5"}, 2, nullptr},
      {{"--start", "-0"}, 2, nullptr},
      {{"--start", "0x"}, 2, nullptr},
      {{"--start", "0x1g"}, 2, nullptr},
      {{"--autostart", "09999"}, 0, "B      5     5"},
      {{"--autostart", "10000"}, 2, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(shownArgs(c.options));
    fs::remove(dir / "d.trd");
    ASSERT_EQ(dir.run({"new", "d.trd"}).exitCode, 0);
    std::vector<std::string> args = {"put", "d.trd", "code.bin"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    ToolResult r = dir.run(args);
    EXPECT_EQ(r.exitCode, c.code) << r.err;
    std::string listed = dir.run({"ls", "-l", "d.trd", "code"}).out;
    if (c.listed != nullptr) EXPECT_NE(listed.find(c.listed), std::string::npos) << listed;
    else EXPECT_EQ(listed.find("code"), std::string::npos) << listed;
  }

  // An index and a scale as well: record 10 of twelve, a scale of 08.
  std::vector<Record> records;
  for (int i = 0; i < 12; ++i) records.push_back({"file" + std::to_string(10 + i) + "  ", 'C', 0, 256, 1});
  writeFile(dir / "many.trd", text(trdOf(records)));
  writeFile(dir / "pic.scr", std::string(6912, '\x55'));
  struct Other {
    std::vector<std::string> args;
    int code;
    std::string out;
  } others[] = {
      {{"get", "many.trd", "--as", "raw", "-O", "--index", "010"}, 0, std::string(256, '\x0B')},
      {{"get", "many.trd", "--as", "raw", "-O", "--index", "0xa"}, 0, std::string(256, '\x0B')},
      {{"get", "many.trd", "--as", "raw", "-O", "--index", "10x"}, 2, ""},
      {{"scr", "pic.scr", "-o", "pic.png", "--scale", "08"}, 0, ""},
      {{"scr", "pic.scr", "-o", "pic.png", "--flash", "1.0"}, 2, ""},
  };
  for (const Other& o : others) {
    SCOPED_TRACE(shownArgs(o.args));
    ToolResult r = dir.run(o.args);
    EXPECT_EQ(r.exitCode, o.code) << r.err;
    EXPECT_TRUE(r.out == o.out);
  }
}

// The tool's scratch folder goes to TMPDIR: here a folder of the test's own, to see that
// nothing is left in it.
class ToolBounds : public testing::Test {
 protected:
  ToolBounds() {
    fs::create_directories(scratch);
    const char* old = std::getenv("TMPDIR");
    if (old != nullptr) oldTmpdir = old;
    ::setenv("TMPDIR", scratch.c_str(), 1);
  }
  ~ToolBounds() override {
    if (oldTmpdir.empty()) ::unsetenv("TMPDIR");
    else ::setenv("TMPDIR", oldTmpdir.c_str(), 1);
  }
  // Runs the program with its memory capped, so that a read that never ends fails fast
  // rather than filling the machine (the sanitizer's own limit where it runs).
  int runCapped(const std::string& binary, std::vector<std::string> args, const fs::path& in = "/dev/null") const {
#if defined(UNDER_ADDRESS_SANITIZER)
    std::vector<std::string> argv = {"/usr/bin/env", "ASAN_OPTIONS=hard_rss_limit_mb=1024:detect_leaks=1", binary};
#else
    std::vector<std::string> argv = {"/bin/sh", "-c", "ulimit -v 1048576 && exec \"$0\" \"$@\"", binary};
#endif
    argv.insert(argv.end(), args.begin(), args.end());
    return testing_support::runProcess(argv, dir.path(), in, dir.path().parent_path() / "out",
                                       dir.path().parent_path() / "err", 60);
  }
  std::string errors() const { return readFile(dir.path().parent_path() / "err"); }

  ToolDir dir;
  testing_support::TempDir tmp;
  fs::path scratch = tmp / "scratch";
  std::string oldTmpdir;
};

TEST_F(ToolBounds, InputLongerThanItsKindCanBeIsRefusedInOneLine) {
  ASSERT_EQ(dir.run({"new", "d.trd"}).exitCode, 0);
  writeFile(dir / "longest.bin", std::string(65297, 'x'));  // as long as a Hobeta file of 255 sectors
  writeFile(dir / "long.bin", std::string(65298, 'x'));
  writeFile(dir / "huge.bin", std::string(16 * 1024 * 1024 + 1, 'x'));
  const std::string image = readFile(dir / "d.trd");
  const std::set<std::string> entries = entriesOf(dir.path());
  struct Case {
    std::vector<std::string> args;
    const char* in;
  } cases[] = {
      {{"put", "d.trd", "/dev/zero"}, nullptr},
      {{"put", "d.trd", "long.bin"}, nullptr},
      {{"put", "d.trd", "longest.bin"}, nullptr},  // raw bytes past 255 sectors: the same cause
      {{"put", "d.trd", "--name", "x.C", "-"}, "/dev/zero"},
      {{"new", "n.trd", "/dev/urandom"}, nullptr},
      {{"new", "n.trd", "long.bin"}, nullptr},
      {{"hex", "/dev/zero"}, nullptr},
      {{"hex", "huge.bin"}, nullptr},
      {{"basic", "-"}, "/dev/zero"},
      {{"convert", "/dev/zero", "o.trd"}, nullptr},
      {{"convert", "huge.bin", "o.hob"}, nullptr},
      {{"get", "/dev/urandom", "-O"}, nullptr},
      {{"ls", "/dev/zero"}, nullptr},  // a device tells no size: no prefix of it is the file
      {{"identify", "/dev/zero"}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(shownArgs(c.args));
    int code = runCapped(VELMORA_TOOL_BINARY, c.args, c.in != nullptr ? c.in : "/dev/null");
    EXPECT_EQ(code, 3) << errors();
    EXPECT_EQ(lineCount(errors()), 1u) << errors();
    EXPECT_NE(errors().find("larger than"), std::string::npos) << errors();
    EXPECT_TRUE(readFile(dir / "d.trd") == image);
    EXPECT_EQ(entriesOf(dir.path()), entries);
    EXPECT_TRUE(fs::is_empty(scratch));
  }

  // The panels' key script too: a usage error of one line.
  int code = runCapped(VELMORA_BINARY, {"--headless", "--drive", "C:=" + dir.path().string(), "--keys-file", "/dev/zero"});
  EXPECT_EQ(code, 2) << errors();
  EXPECT_EQ(errors(), "velmora: the key script /dev/zero is larger than 1048576 bytes\n");
}

TEST(ToolPipes, APipeIsReadOnceAndWhole) {
  // A tape longer than a TR-DOS catalogue, so that a listing of its first bytes would not do.
  ToolDir dir;
  Bytes tape = writeTap({TapeFile{"long      ", 3, 32768, 32768, Bytes(5000, 7)}, TapeFile{"next      ", 3, 40000, 32768, Bytes(9, 1)}});
  writeFile(dir / "t.tap", text(tape));
  testing_support::TempDir tmp;
  for (std::vector<std::string> args : {std::vector<std::string>{"ls", "-l"}, {"hex", "--index", "1"}, {"get", "--as", "raw", "-O"}}) {
    SCOPED_TRACE(shownArgs(args));
    std::vector<std::string> fileArgs = args;
    fileArgs.push_back("t.tap");
    ToolResult fromFile = dir.run(fileArgs);
    ASSERT_EQ(fromFile.exitCode, 0) << fromFile.err;
    // The tool is given the pipe by a name of its own, as <(...) gives one.
    std::vector<std::string> argv = {"/bin/sh", "-c", "cat t.tap | exec \"$0\" \"$@\" /dev/stdin", VELMORA_TOOL_BINARY};
    argv.insert(argv.end(), args.begin(), args.end());
    int code = testing_support::runProcess(argv, dir.path(), "/dev/null", tmp / "out", tmp / "err");
    EXPECT_EQ(code, 0) << readFile(tmp / "err");
    std::string out = readFile(tmp / "out");
    EXPECT_TRUE(out == fromFile.out) << out.substr(0, 300);
  }
}

TEST(ToolInputs, ADirectoryIsNamedAsOneByEveryReader) {
  // Named like an image, so that nothing takes it for a NAME or another kind of file.
  ToolDir dir;
  fs::create_directory(dir / "d.trd");
  ASSERT_EQ(dir.run({"new", "i.trd"}).exitCode, 0);
  const std::string image = readFile(dir / "i.trd");
  for (std::vector<std::string> args : {std::vector<std::string>{"ls", "d.trd"}, {"ls", "--images", "--json", "d.trd"},
                                        {"identify", "d.trd"}, {"hex", "d.trd"}, {"put", "i.trd", "d.trd"},
                                        {"convert", "d.trd", "o.scl"}}) {
    SCOPED_TRACE(shownArgs(args));
    ToolResult r = dir.run(args);
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_EQ(r.err, "velmora-tool: d.trd: is a directory\n");
  }
  EXPECT_TRUE(readFile(dir / "i.trd") == image);
  EXPECT_FALSE(fs::exists(dir / "o.scl"));
}

TEST(ToolVerdicts, OneCauseOneExitCode) {
  ToolDir dir;
  Bytes lying = trdOf({{"first   ", 'C', 0, 256, 1}});
  lying[2048 + 229] = 0;  // the system sector says no sector is free
  lying[2048 + 230] = 0;
  writeFile(dir / "lying.trd", text(lying));
  // The disk type says 40 tracks of one side, and the second file lies on track 50.
  Bytes shortDisk = trdOf({{"first   ", 'C', 0, 256, 1}, {"second  ", 'C', 0, 256, 1}});
  shortDisk[2048 + 227] = 0x19;
  shortDisk[16 + 15] = 50;
  shortDisk[2048 + 225] = 2;
  shortDisk[2048 + 226] = 50;
  shortDisk[2048 + 229] = 0;
  shortDisk[2048 + 230] = 0;
  writeFile(dir / "short.trd", text(shortDisk));
  writeFile(dir / "small.C", "abc");
  writeFile(dir / "large.C", std::string(255 * 256 + 1, 'x'));
  writeFile(dir / "empty.tap", "");
  ASSERT_EQ(dir.run({"new", "d.trd"}).exitCode, 0);
  ASSERT_EQ(dir.run({"put", "d.trd", "small.C", "--name", "one.C"}).exitCode, 0);
  ASSERT_EQ(dir.run({"put", "d.trd", "small.C", "--name", "two.C"}).exitCode, 0);
  struct Case {
    std::vector<std::string> args;
    int code;
    const char* said;
  } cases[] = {
      // The system sector lies: the image is damaged for put as for pack, not full.
      {{"put", "lying.trd", "small.C"}, 3, "lying.trd is damaged: free sectors 0, the catalogue leaves 2543"},
      {{"put", "short.trd", "small.C"}, 3, "short.trd is damaged: record 1 runs past the end of the disk"},
      {{"pack", "short.trd"}, 3, "short.trd: cannot be packed: record 1 runs past the end of the disk"},
      // A file larger than a TR-DOS file can be, whatever takes it.
      {{"put", "d.trd", "large.C"}, 3, "large.C: not added, larger than a TR-DOS file can be"},
      {{"new", "n.trd", "large.C"}, 3, "large.C: not added, larger than a TR-DOS file can be"},
      {{"convert", "large.C", "large.hob"}, 3, "large.C: larger than a TR-DOS file can be"},
      {{"put", "d.trd", "small.C", "large.C"}, 1, "large.C"},  // small.C went in
      // A bad --name is a bad option value.
      {{"put", "d.trd", "small.C", "--name", "much-too-long"}, 2, "--name much-too-long is no TR-DOS name"},
      {{"new", "n.trd", "small.C", "--name", "much-too-long"}, 2, "--name much-too-long is no TR-DOS name"},
      // Nothing to show.
      {{"basic", "empty.tap"}, 1, "empty.tap: holds no program"},
      {{"hex", "empty.tap"}, 1, "empty.tap: holds no files"},
      {{"basic", "d.trd"}, 2, "d.trd: holds 3 files and no program; name one"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(shownArgs(c.args));
    ToolResult r = dir.run(c.args);
    EXPECT_EQ(r.exitCode, c.code) << r.err;
    EXPECT_NE(r.err.find(c.said), std::string::npos) << r.err;
  }
  EXPECT_FALSE(fs::exists(dir / "n.trd"));
  EXPECT_FALSE(fs::exists(dir / "large.hob"));
  EXPECT_EQ(dir.run({"pack", "lying.trd"}).exitCode, 0);  // the pack writes the system sector anew
  EXPECT_EQ(dir.run({"put", "lying.trd", "small.C"}).exitCode, 0);
}

TEST(ToolHostPaths, ReachTheTerminalEscapedAndJsonExactly) {
  ToolDir dir;
  const std::string evil = "e\x1b]0;owned\x07\x9b" "2J.trd";  // a title, a bell, a C1 CSI not in UTF-8
  const std::string evilShown = "e\\x1B]0;owned\\x07\\x9B2J.trd";
  const std::string utf8 = "caf\xc3\xa9 \xc2\x9b.trd";  // é, and a C1 CSI in UTF-8
  const std::string utf8Shown = "caf\xc3\xa9 \\xC2\\x9B.trd";
  ASSERT_EQ(dir.run({"new", evil}).exitCode, 0);
  ASSERT_EQ(dir.run({"new", utf8}).exitCode, 0);
  struct Case {
    std::vector<std::string> args;
    std::string shown;  // on standard output or error
  } cases[] = {
      {{"identify", evil, utf8}, evilShown + ": trd"},
      {{"identify", evil, utf8}, utf8Shown + ": trd"},
      {{"check", evil}, evilShown + ": sound"},
      {{"ls", evil, utf8}, evilShown + ":\n"},
      {{"ls", "no\x1b[2J.trd"}, "velmora-tool: no\\x1B[2J.trd: No such file"},
      {{"put", evil, "gone\x1b.C"}, "velmora-tool: gone\\x1B.C: No such file"},
      {{"hex", "\x1b.bin"}, "velmora-tool: \\x1B.bin: No such file"},
      {{"convert", evil, "o\x1b/x.scl"}, "velmora-tool: o\\x1B/x.scl: No such file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    ToolResult r = dir.run(c.args);
    std::string printed = r.out + r.err;
    EXPECT_NE(printed.find(c.shown), std::string::npos) << printed;
    EXPECT_EQ(printed.find_first_of("\x1b\x07\x9b"), std::string::npos) << printed;
  }
  // velmora's own error lines as well.
  testing_support::TempDir tmp;
  int code = testing_support::runProcess({VELMORA_BINARY, "--headless", "--keys-file", "gone\x1b.keys"}, dir.path(),
                                         "/dev/null", tmp / "out", tmp / "err");
  EXPECT_EQ(code, 2);
  EXPECT_EQ(readFile(tmp / "err"), "velmora: cannot read the key script gone\\x1B.keys\n");

  // JSON: a UTF-8 path as it is (a C1 control as its \u escape), any other with its bytes.
  ToolResult json = dir.run({"identify", "--json", utf8, evil});
  EXPECT_NE(json.out.find("{\"file\":\"caf\xc3\xa9 \\u009b.trd\",\"status\":\"ok\""), std::string::npos) << json.out;
  EXPECT_NE(json.out.find("{\"file\":\"e\\u001b]0;owned\\u0007\\u009b2J.trd\",\"fileBytes\":[101,27,93,48,59,111,119,"
                          "110,101,100,7,155,50,74,46,116,114,100],\"status\":\"ok\""),
            std::string::npos)
      << json.out;
}

}  // namespace
