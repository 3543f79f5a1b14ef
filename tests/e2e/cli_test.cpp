// The real binary's command line: help, version, the one-line errors with exit code 2,
// and headless runs.
#include <gtest/gtest.h>

#include "support/testmachine.h"
#include "support/tmux.h"

namespace {

namespace fs = std::filesystem;
using testing_support::readFile;

struct Outcome {
  int status = -1;
  std::string out;
  std::string err;
};

// Runs the binary with standard input from /dev/null (not a terminal).
Outcome velmora(const std::string& arguments) {
  testing_support::TempDir dir;
  Outcome run;
  run.out = e2e::shellOutput(std::string(VELMORA_BINARY) + " " + arguments + " < /dev/null 2> " +
                                 e2e::quoted((dir / "err").string()),
                             &run.status);
  run.err = readFile(dir / "err");
  return run;
}

bool oneLine(const std::string& text) {
  return text.rfind("velmora: ", 0) == 0 && text.find('\n') == text.size() - 1;
}

TEST(CommandLine, HelpAndVersion) {
  Outcome help = velmora("--help");
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("--drive X:=DIR"), std::string::npos);
  EXPECT_NE(help.out.find("--snapshot-dir DIR"), std::string::npos);
  Outcome version = velmora("--version");
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "velmora 1.1\n");
}

TEST(CommandLine, ErrorsAreOneLineAndExitCode2) {
  testing_support::TempDir dir;
  for (std::string arguments : {std::string("--frob"), std::string("--drive"),
                                "--drive C:=" + (dir / "missing").string(), std::string("--headless --keys Bogus"),
                                "--drive C:=" + dir.path().string()}) {
    Outcome run = velmora(arguments);
    EXPECT_EQ(run.status, 2) << arguments;
    EXPECT_TRUE(oneLine(run.err)) << arguments << ": " << run.err;
    EXPECT_EQ(run.out, "") << arguments;
  }
  // The last one: the terminal front end without a terminal.
  EXPECT_NE(velmora("--drive C:=" + dir.path().string()).err.find("not a terminal"), std::string::npos);
}

TEST(CommandLine, ErrorLinesShowTheUsersControlBytesEscaped) {
  struct Case {
    std::string arguments;  // the shell's printf makes the control bytes
    const char* shown;
  } cases[] = {
      {"--headless --keys \"$(printf 'Bad\\033[2J')\"", "Bad\\x1B[2J"},
      {"--drive \"$(printf 'C:=/no\\007where')\"", "/no\\x07where"},
      {"--drive \"$(printf 'C\\033]0;x\\007')\"", "C\\x1B]0;x\\x07"},
      {"--drive \"$(printf 'C:=/a\\nb')\"", "/a\\x0Ab"},
  };
  for (const Case& c : cases) {
    Outcome run = velmora(c.arguments);
    EXPECT_EQ(run.status, 2) << c.arguments;
    EXPECT_TRUE(oneLine(run.err)) << run.err;
    EXPECT_NE(run.err.find(c.shown), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find_first_of("\x1b\x07"), std::string::npos) << run.err;
  }
  // The headless front end's own line, when a snapshot cannot be written.
  testing_support::TempDir dir;
  fs::path snapshots = dir / "snaps\x1b]0;x\x07";
  fs::create_directories(snapshots / "0001.txt");  // where the first snapshot would go
  Outcome run = velmora("--headless --drive C:=" + dir.path().string() + " --snapshot-dir " +
                        e2e::quoted(snapshots.string()) + " --keys F10");
  EXPECT_TRUE(oneLine(run.err)) << run.err;
  EXPECT_NE(run.err.find("snaps\\x1B]0;x\\x07"), std::string::npos) << run.err;
}

TEST(CommandLine, HeadlessRunsOutOfKeysWithCode3AndALastSnapshot) {
  testing_support::TempDir drive, snaps;
  testing_support::RunResult result =
      testing_support::runVelmora({"--drive", "C:=" + drive.path().string()}, drive.path(), snaps.path());
  EXPECT_EQ(result.exitCode, 3) << result.stderrText;
  EXPECT_GE(result.snapshotCount(), 1);
  EXPECT_EQ(result.snapshotText(result.snapshotCount()).size() >= 25 * 81u, true);
}

TEST(CommandLine, HeadlessF10PrintsTheBanner) {
  testing_support::TempDir drive, snaps;
  testing_support::RunResult result = testing_support::runVelmora(
      {"--drive", "C:=" + drive.path().string(), "--keys", "F10"}, drive.path(), snaps.path());
  EXPECT_EQ(result.exitCode, 0) << result.stderrText;
  // Three lines: the rows DOS output moved past, banner text at column 2.
  int lines = 0;
  for (char c : result.stdoutText) lines += c == '\n';
  EXPECT_EQ(lines, 3) << result.stdoutText;
}

}  // namespace
