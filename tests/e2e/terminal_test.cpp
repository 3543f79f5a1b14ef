// The terminal front end of the real binary, in a tmux pane: start, keys, the exit
// banner above the shell prompt, Ctrl+C, signals, a small terminal, and the terminal
// modes exactly as they were before.
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <fstream>

#include "e2e/velmorapane.h"
#include "support/snapshots.h"
#include "support/testmachine.h"
#include "support/tmux.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing_support::readFile;

class TerminalFrontEnd : public ::testing::Test {
 protected:
  testing_support::TempDir temp;
  fs::path drive = temp / "drive";
  fs::path state = temp / "state";

  TerminalFrontEnd() {
    fs::create_directories(drive);
    fs::create_directories(state);
  }

  // The pane runs velmora between two `stty -g`, then leaves a prompt. The inner shell
  // execs the binary, so its process id is velmora's.
  fs::path script(const std::string& extraOptions = "") {
    fs::path file = state / "run.sh";
    std::string s = state.string();
    std::ofstream out(file);
    // The pane's shell keeps out of Ctrl+C, as an interactive shell does for its
    // foreground job; the crash-path tests leave no core files.
    out << "trap '' INT QUIT\n"
        << "ulimit -c 0\n"
        << "stty -g > " << e2e::quoted(s + "/before") << "\n"
        << "cd " << e2e::quoted(drive.string()) << "\n"
        << "sh -c 'echo $$ > " << s << "/pid; exec " << VELMORA_BINARY << " --drive C:=" << drive.string() << " "
        << extraOptions << "'\n"
        << "status=$?\n"
        << "stty -g > " << e2e::quoted(s + "/after") << "\n"
        << "echo $status > " << e2e::quoted(s + "/code") << "\n"
        << "printf 'PROMPT>'\n"
        << "exec sleep 600\n";
    return file;
  }

  // Waits for the program to take the terminal (the alternate screen goes on).
  void waitForStart(e2e::VelmoraPane& pane) {
    ASSERT_TRUE(e2e::waitUntil([&] { return pane.alternateScreen(); }, 20s)) << pane.screen().text();
  }

  void expectTerminalRestored(e2e::VelmoraPane& pane) {
    EXPECT_EQ(pane.sttyAfter(), pane.sttyBefore());
    EXPECT_FALSE(pane.sttyBefore().empty());
    EXPECT_FALSE(pane.alternateScreen());
  }
};

TEST_F(TerminalFrontEnd, KeyThenF10LeavesTheBannerAboveThePrompt) {
  e2e::VelmoraPane pane(script(), state, 100, 30);
  waitForStart(pane);
  pane.keys({"Tab"});
  pane.keys({"F10"});
  EXPECT_EQ(pane.exitCode(), 0);
  expectTerminalRestored(pane);
  std::vector<std::string> lines = testing_support::textLines(pane.screen().text());
  ASSERT_GE(lines.size(), 4u) << pane.screen().text();
  // Three banner lines written at column 2, then the shell's prompt on the fourth row.
  for (int row = 0; row < 3; ++row)
    EXPECT_TRUE(lines[row].empty() || (lines[row].substr(0, 2) == "  " && lines[row].size() > 2 && lines[row][2] != ' '))
        << "row " << row << ": \"" << lines[row] << "\"";
  EXPECT_FALSE(lines[2].empty()) << pane.screen().text();
  EXPECT_EQ(lines[3].substr(0, 7), "PROMPT>") << pane.screen().text();
}

TEST_F(TerminalFrontEnd, CtrlCEndsWithCaretCAndCode255) {
  e2e::VelmoraPane pane(script(), state, 100, 30);
  waitForStart(pane);
  pane.keys({"C-c"});
  EXPECT_EQ(pane.exitCode(), 255);
  expectTerminalRestored(pane);
  std::vector<std::string> lines = testing_support::textLines(pane.screen().text());
  ASSERT_GE(lines.size(), 2u) << pane.screen().text();
  EXPECT_EQ(lines[0], "^C");
  EXPECT_EQ(lines[1].substr(0, 7), "PROMPT>");
}

// Ending signals and the crash path: the terminal comes back, and the process ends by the signal.
class EndingSignal : public TerminalFrontEnd, public ::testing::WithParamInterface<int> {};

TEST_P(EndingSignal, RestoresTheTerminal) {
  e2e::VelmoraPane pane(script(), state, 100, 30);
  waitForStart(pane);
  pane.signal(GetParam());
  EXPECT_EQ(pane.exitCode(), 128 + GetParam());
  expectTerminalRestored(pane);
}

INSTANTIATE_TEST_SUITE_P(Signals, EndingSignal, ::testing::Values(SIGTERM, SIGHUP, SIGINT, SIGSEGV, SIGABRT),
                         [](const ::testing::TestParamInfo<int>& info) { return std::string(sigabbrev_np(info.param)); });

TEST_F(TerminalFrontEnd, SmallTerminalShowsANoticeUntilResized) {
  e2e::VelmoraPane pane(script(), state, 60, 20);
  waitForStart(pane);
  ASSERT_TRUE(e2e::waitUntil(
      [&] {
        std::string text = pane.screen().text();
        return text.find("at least 80x25.") != std::string::npos && text.find("This one is 60x20") != std::string::npos;
      },
      10s))
      << pane.screen().text();
  pane.resize(100, 30);
  EXPECT_TRUE(e2e::waitUntil([&] { return pane.screen().text().find("at least 80x25") == std::string::npos; }, 10s))
      << pane.screen().text();
  pane.keys({"F10"});
  EXPECT_EQ(pane.exitCode(), 0);
  expectTerminalRestored(pane);
}

// Stopped as a job (Ctrl+Z, or the signal from elsewhere) and brought back with fg: the
// shell gets the terminal as it was, and the program takes it again with a whole repaint.
class JobStop : public TerminalFrontEnd, public ::testing::WithParamInterface<bool> {
 protected:
  // The pane's shell runs velmora as a job under job control, notes the terminal modes
  // when the job has stopped, waits for a line, then brings the job back with fg.
  fs::path jobScript() {
    fs::path file = state / "job.sh";
    std::string s = state.string();
    std::ofstream out(file);
    out << "set -m\n"
        << "stty -g > " << e2e::quoted(s + "/before") << "\n"
        << "cd " << e2e::quoted(drive.string()) << "\n"
        << "sh -c 'echo $$ > " << s << "/pid; exec " << VELMORA_BINARY << " --drive C:=" << drive.string() << "'\n"
        << "stty -g > " << e2e::quoted(s + "/stopped") << "\n"
        << "printf 'STOPPED>'\n"
        << "read line\n"
        << "fg\n"
        << "status=$?\n"
        << "stty -g > " << e2e::quoted(s + "/after") << "\n"
        << "echo $status > " << e2e::quoted(s + "/code") << "\n"
        << "printf 'PROMPT>'\n"
        << "exec sleep 600\n";
    return file;
  }
};

TEST_P(JobStop, GivesTheTerminalBackAndTakesItAgainOnContinue) {
  bool byKey = GetParam();
  testing_support::writeFile(drive / "game.trd", std::string(655360, '\0'));
  e2e::VelmoraPane pane(jobScript(), state, 100, 30);
  waitForStart(pane);
  ASSERT_TRUE(e2e::waitUntil([&] { return pane.screen().text().find("GAME") != std::string::npos; }, 10s)) << pane.screen().text();
  if (byKey)
    pane.keys({"C-z"});
  else
    pane.signal(SIGTSTP);
  ASSERT_TRUE(e2e::waitUntil([&] { return fs::exists(state / "stopped") && !pane.alternateScreen(); }, 10s))
      << pane.screen().text();
  EXPECT_TRUE(e2e::waitUntil([&] { return pane.screen().text().find("STOPPED>") != std::string::npos; }, 10s)) << pane.screen().text();
  EXPECT_EQ(readFile(state / "stopped"), readFile(state / "before"));

  pane.keys({"Enter"});  // the shell's fg
  ASSERT_TRUE(e2e::waitUntil([&] { return pane.alternateScreen() && pane.screen().text().find("GAME") != std::string::npos; },
                             10s))
      << pane.screen().text();
  pane.keys({"F10"});  // raw mode again: the key acts at once
  EXPECT_EQ(pane.exitCode(), 0);
  expectTerminalRestored(pane);
}

INSTANTIATE_TEST_SUITE_P(Stops, JobStop, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "CtrlZ" : "SIGTSTP"; });

class ProgramRun : public TerminalFrontEnd {
 protected:
  // A disk image to start the emulator on, and an emulator script of the given body,
  // given as a command with arguments of its own.
  std::string emulatorOption(const std::string& body) {
    testing_support::writeFile(drive / "game.trd", std::string(655360, '\0'));
    fs::path emulator = state / "emulator.sh";
    std::ofstream(emulator) << "#!/bin/sh\n" << body;
    fs::permissions(emulator, fs::perms::owner_all);
    return "--emulator \"" + emulator.string() + " --machine pentagon\"";
  }
};

TEST_F(ProgramRun, TheTerminalIsHandedOverAsItWasAndTakenBack) {
  // The emulator notes its arguments and the terminal modes it was given.
  std::string option = emulatorOption("echo \"$@\" > " + e2e::quoted((state / "arguments").string()) + "\n" +
                                      "stty -g > " + e2e::quoted((state / "during").string()) + "\n");
  e2e::VelmoraPane pane(script(option), state, 100, 30);
  waitForStart(pane);
  pane.keys({"C-j"});  // Ctrl+J starts the emulator as Ctrl+Enter does
  ASSERT_TRUE(e2e::waitUntil([&] { return fs::exists(state / "during") && pane.alternateScreen(); }, 20s))
      << pane.screen().text();
  EXPECT_EQ(readFile(state / "arguments"), "--machine pentagon -s " + (drive / "game.trd").string() + "\n");
  EXPECT_EQ(readFile(state / "during"), readFile(state / "before"));
  // Taken back and repainted: the panels show again, and the program still answers keys.
  EXPECT_TRUE(e2e::waitUntil([&] { return pane.screen().text().find("GAME") != std::string::npos; }, 10s)) << pane.screen().text();
  pane.keys({"F10"});
  EXPECT_EQ(pane.exitCode(), 0);
  expectTerminalRestored(pane);
}

TEST_F(ProgramRun, CtrlCDuringTheRunStopsOnlyThatProgram) {
  std::string option = emulatorOption("echo started > " + e2e::quoted((state / "started").string()) + "\n" +
                                      "sleep 30\n" + "echo survived > " + e2e::quoted((state / "survived").string()) + "\n");
  e2e::VelmoraPane pane(script(option), state, 100, 30);
  waitForStart(pane);
  pane.keys({"C-j"});
  ASSERT_TRUE(e2e::waitUntil([&] { return fs::exists(state / "started"); }, 20s)) << pane.screen().text();
  pane.keys({"C-c"});
  ASSERT_TRUE(e2e::waitUntil([&] { return pane.screen().text().find("GAME") != std::string::npos; }, 10s)) << pane.screen().text();
  pane.keys({"F10"});
  EXPECT_EQ(pane.exitCode(), 0);
  EXPECT_FALSE(fs::exists(state / "survived"));
  expectTerminalRestored(pane);
}

}  // namespace
