/*
 * Runs programs through the DOS layer's execute and checks what the child process really got. The
 * program is a small shell script that leaves its arguments and working directory in files, so a
 * test puts the script in place, calls execute and reads those files back. The script empties
 * args.out before it writes, so one test can run it several times and see the last run alone.
 */
#include <cstdlib>
#include <sstream>
#include <vector>

#include "dostest.h"

namespace {

using namespace dostest;
using testing_support::readFile;
using testing_support::writeFile;

// A stand-in for the emulator: it records its arguments, one a line, and its directory.
constexpr const char* standIn =
    "#!/bin/sh\n"
    ": > args.out\n"
    "for a in \"$0\" \"$@\"; do printf '%s\\n' \"$a\" >> args.out; done\n"
    "pwd -P > cwd.out\n";

class ExecTest : public DosTest {
 protected:
  // The execute bits matter: the host refuses to start a script without them, which the last test
  // uses to get a failure.
  void writeProgram(const fs::path& path) {
    writeFile(path, standIn);
    fs::permissions(path, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
  }

  // Reading from C:\D is itself a check, since the script writes args.out into whatever directory
  // it was started in. An argument holding a newline would come back as two.
  std::vector<std::string> recordedArguments() const {
    std::vector<std::string> out;
    std::istringstream lines(readFile(dir() / "args.out"));
    for (std::string line; std::getline(lines, line);) out.push_back(line);
    return out;
  }

  // Gives the first match, so the pattern must fit one file; the result is empty when nothing
  // matches.
  std::string dosNameOf(const char* pattern) {
    dos::FindState state;
    dos::FindResult result;
    return dosServices.findFirst(pattern, 0, state, result) ? result.name : std::string();
  }

  // The exec hooks note whether the program had already run when they were called.
  std::string hookCalls;
  // The test object comes in as the context because the lambdas in installHooks capture nothing.
  // Nothing deletes args.out, so "(not yet)" can be told apart just for the first run in a test.
  static void note(void* context, const char* which) {
    auto* test = static_cast<ExecTest*>(context);
    test->hookCalls += std::string(which) + (fs::exists(test->dir() / "args.out") ? "(ran) " : "(not yet) ");
  }
  void installHooks() {
    dosServices.setExecHooks([](void* c) { note(c, "before"); }, [](void* c) { note(c, "after"); }, this);
  }
};

// If a shell read the command line, the name's "; touch PWNED.trd" would leave a file behind. The
// alias drops blanks, double quotes and the semicolon, then keeps six characters: AB'C'T, then ~1.
TEST_F(ExecTest, RunsTheProgramOfTheStartUpDirectoryWithoutAShell) {
  writeProgram(dir() / "spectrum.exe");
  const std::string host = "a \"b\" 'c'; touch PWNED.trd";
  writeFile(dir() / host, "image");
  std::string image = dosNameOf("C:\\D\\*.TRD");
  ASSERT_EQ(image, "AB'C'T~1.TRD");
  // Files named like the other words: only a full DOS path is taken for a file.
  writeFile(dir() / "-s", "");
  installHooks();

  // The two blanks must not yield an empty argument, and the missing path must pass through
  // unchanged.
  ASSERT_TRUE(dosServices.execute("spectrum.exe", "-s C:\\D\\" + image + "  C:\\D\\MISSING.TRD -S spectrum.exe"));
  EXPECT_EQ(recordedArguments(),
            (std::vector<std::string>{(dir() / "spectrum.exe").string(), "-s", (dir() / host).string(),
                                      "C:\\D\\MISSING.TRD", "-S", "spectrum.exe"}));
  // pwd -P resolves symbolic links, so the expected path has to be canonical too.
  EXPECT_EQ(readFile(dir() / "cwd.out"), fs::canonical(dir()).string() + "\n");
  EXPECT_FALSE(fs::exists(dir() / "PWNED.trd"));
  EXPECT_EQ(hookCalls, "before(not yet) after(ran) ");
}

TEST_F(ExecTest, EmulatorByPathOrFoundOnPath) {
  fs::create_directory(drive / "bin");
  writeProgram(drive / "bin" / "velmora-stand-in");
  writeFile(dir() / "GAME.TRD", "image");

  // No spectrum.exe is written in this test, so a successful start shows that the emulator
  // replaces it.
  dosServices.setEmulator({(drive / "bin" / "velmora-stand-in").string()});
  ASSERT_TRUE(dosServices.execute("spectrum.exe", "-s C:\\D\\GAME.TRD"));
  EXPECT_EQ(recordedArguments(), (std::vector<std::string>{(drive / "bin" / "velmora-stand-in").string(), "-s",
                                                           (dir() / "GAME.TRD").string()}));
  // The command's own arguments come first, as they stand.
  dosServices.setEmulator({(drive / "bin" / "velmora-stand-in").string(), "--machine", "pentagon 128", "C:\\D\\GAME.TRD"});
  ASSERT_TRUE(dosServices.execute("spectrum.exe", "-s C:\\D\\GAME.TRD"));
  EXPECT_EQ(recordedArguments(),
            (std::vector<std::string>{(drive / "bin" / "velmora-stand-in").string(), "--machine", "pentagon 128",
                                      "C:\\D\\GAME.TRD", "-s", (dir() / "GAME.TRD").string()}));

  // A relative path means the process's directory, not the one the program runs in (C:\\D).
  fs::path oldDirectory = fs::current_path();
  // The old directory is put back before the checks, as it belongs to the whole process.
  fs::current_path(drive.path());
  dosServices.setEmulator({"bin/velmora-stand-in"});
  bool relativeStarted = dosServices.execute("spectrum.exe", "");
  fs::current_path(oldDirectory);
  EXPECT_TRUE(relativeStarted);
  EXPECT_EQ(recordedArguments(), (std::vector<std::string>{(drive / "bin" / "velmora-stand-in").string()}));

  std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
  // The first PATH entry does not exist, so the search has to go on to the second.
  setenv("PATH", ("/nonexistent:" + (drive / "bin").string()).c_str(), 1);
  dosServices.setEmulator({"velmora-stand-in"});
  bool started = dosServices.execute("spectrum.exe", "-s C:\\D\\GAME.TRD");
  dosServices.setEmulator({"velmora-no-such-program", "-x"});
  bool missingStarted = dosServices.execute("spectrum.exe", "");
  setenv("PATH", oldPath.c_str(), 1);
  EXPECT_TRUE(started);
  EXPECT_EQ(recordedArguments().front(), (drive / "bin" / "velmora-stand-in").string());
  EXPECT_FALSE(missingStarted);
}

TEST_F(ExecTest, ProgramThatCannotStartGivesFalse) {
  installHooks();
  EXPECT_FALSE(dosServices.execute("spectrum.exe", "-s C:\\D\\GAME.TRD"));
  EXPECT_EQ(hookCalls, "");  // nothing to run: the terminal is not handed over

  // Here the file exists but has no execute permission.
  writeFile(dir() / "spectrum.exe", "MZ not for this machine");
  fs::permissions(dir() / "spectrum.exe", fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_FALSE(dosServices.execute("spectrum.exe", ""));
}

}  // namespace
