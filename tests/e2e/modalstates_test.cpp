// The terminal around the program's modal states: an ending signal while a dialog, the
// hex viewer or the graphics mode is open gives the terminal back as it was; a terminal
// made smaller than 80x25 and then large again gets the whole screen back.
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>

#include "e2e/velmorapane.h"
#include "support/testmachine.h"
#include "support/zximages.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;
using testing_support::readFile;

enum class Opened : uint8_t { confirmation, hexViewer, screenViewer };

// The result ends up in generated test names, so each string must stay unique and hold only
// letters, digits or underscores.
const char* openedName(Opened o) {
  switch (o) {
    case Opened::confirmation: return "Confirmation";
    case Opened::hexViewer: return "HexViewer";
    case Opened::screenViewer: return "ScreenViewer";
  }
  return "";
}

// A drive with one image and one screen file, the program started on it.
class ModalState {
 protected:
  testing_support::TempDir temp;
  // Built from temp, so it must stay declared after it: members are initialised in declaration
  // order.
  fs::path drive = temp / "drive";

  // McDONALD comes first so that the catalogue opens with the cursor on it. The bytes are kept to
  // compare with the file after the run.
  const std::string disk2 = testing_support::imageOf(
      {{.name = "McDONALD", .length = 2000, .sectors = 8}, {.name = "boot", .type = 'B', .length = 300, .sectors = 2}});

  ModalState() {
    fs::create_directories(drive);
    testing_support::writeFile(drive / "disk2.trd", disk2);
    testing_support::writeFile(drive / "exolon1.scr", testing_support::screenBytes());
  }

  // The order of the two rows matters: open() counts its key presses from DISK2 in row 3, with
  // EXOLON1 one row below.
  static bool panels(const Screen& s) {
    return contains(s.row(0), "Velmora 1.1") && showsPath(s.left(1), "C:\\") && startsWith(s.right(3), "║DISK2    TRD") &&
           startsWith(s.right(4), "║EXOLON1  SCR");
  }

  // Opens the state in the active right panel; false (with a failure) if it did not show.
  static bool open(VelmoraPane& pane, Opened what) {
    if (!pane.waitFor("the panels", panels)) return false;
    switch (what) {
      case Opened::confirmation:
        // F8 only raises the question. It is left unanswered here, so the image must still be
        // intact afterwards.
        return pane.step({"F8"}, "the delete question",
                         [](const Screen& s) { return s.has("You realy Delete file(s)?") && s.has(" Yes "); });
      case Opened::hexViewer:
        // Enter goes into DISK2.TRD, then F3 dumps the file under the cursor, the first in the
        // catalogue.
        return pane.step({"Enter", "F3"}, "the hex dump of McDONALD",
                         [](const Screen& s) { return s.has("Name: McDONALD") && s.has(" Address │"); });
      case Opened::screenViewer:
        // Down moves from DISK2 to EXOLON1. Requiring that no panel frame is left, besides 400
        // symbol cells, rejects a half-drawn switch.
        return pane.step({"Down", "Enter"}, "the picture as a mosaic",
                         [](const Screen& s) { return !s.has("║") && s.symbolCells() >= 400; });
    }
    return false;
  }

  // Meant for after the program has ended; both tests ask for exitCode() first. The check for
  // non-empty settings matters because two failed readings would also compare equal.
  static void expectTerminalRestored(VelmoraPane& pane) {
    EXPECT_FALSE(pane.sttyBefore().empty());
    EXPECT_EQ(pane.sttyAfter(), pane.sttyBefore());
    EXPECT_FALSE(pane.alternateScreen());
    EXPECT_TRUE(pane.cursorVisible());
  }
};

struct SignalCase {
  int signal;
  Opened opened;
};

// GoogleTest finds this by argument type, so it stays in the namespace of SignalCase. A case
// prints as "TERM HexViewer".
void PrintTo(const SignalCase& c, std::ostream* out) { *out << sigabbrev_np(c.signal) << " " << openedName(c.opened); }

class SignalWhileOpen : public ModalState, public ::testing::TestWithParam<SignalCase> {};

TEST_P(SignalWhileOpen, GivesTheTerminalBack) {
  VelmoraPane pane(drive, temp / "state", {"xterm-256color", false});
  ASSERT_TRUE(open(pane, GetParam().opened));
  pane.signal(GetParam().signal);
  // The shell's convention for death by signal: SIGTERM is 15, so 143 is expected; SIGHUP gives
  // 129 and SIGINT 130.
  EXPECT_EQ(pane.exitCode(), 128 + GetParam().signal);
  expectTerminalRestored(pane);
  // Nothing was acted on: the question was not answered.
  EXPECT_EQ(readFile(drive / "disk2.trd"), disk2);
}

// Three signals times three states give nine cases.
std::vector<SignalCase> signalCases() {
  std::vector<SignalCase> cases;
  for (int s : {SIGTERM, SIGHUP, SIGINT})
    for (Opened o : {Opened::confirmation, Opened::hexViewer, Opened::screenViewer}) cases.push_back({s, o});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Signals, SignalWhileOpen, ::testing::ValuesIn(signalCases()),
                         [](const ::testing::TestParamInfo<SignalCase>& info) {
                           // An underscore joins the parts, as in "HUP_Confirmation", because test
                           // names may not contain the space that PrintTo uses.
                           return std::string(sigabbrev_np(info.param.signal)) + "_" + openedName(info.param.opened);
                         });

struct ResizeCase {
  Opened opened;
  // At least one dimension must be below 80x25, or the notice never shows: 79x25 is too narrow,
  // 80x24 too short, 60x20 both.
  int columns;  // the smaller terminal
  int rows;
  std::string close;  // the key back to the panels
};

void PrintTo(const ResizeCase& c, std::ostream* out) {
  *out << openedName(c.opened) << " " << c.columns << "x" << c.rows;
}

class ResizeWhileOpen : public ModalState, public ::testing::TestWithParam<ResizeCase> {};

TEST_P(ResizeWhileOpen, RepaintsTheWholeScreenWhenLargeAgain) {
  const ResizeCase& c = GetParam();
  VelmoraPane pane(drive, temp / "state", {"xterm-256color", true});
  ASSERT_TRUE(open(pane, c.opened));
  Screen before = pane.screen();
  std::string size = std::to_string(c.columns) + "x" + std::to_string(c.rows);
  pane.resize(c.columns, c.rows);
  // The notice has to be seen before enlarging. Otherwise the next wait could match the old,
  // untouched screen and prove nothing about repainting.
  ASSERT_TRUE(pane.waitFor("the notice of a small terminal", [&](const Screen& s) {
    return s.has("at least 80x25.") && s.has("This one is " + size + ": please make it larger.");
  }));
  pane.resize(80, 25);
  ASSERT_TRUE(pane.waitFor("the screen as it was", [&](const Screen& s) { return s.text() == before.text(); }));
  // Still answering keys.
  ASSERT_TRUE(pane.step({c.close}, "the panels", [](const Screen& s) {
    // Only the left panel and the start of the key bar are checked, since after the hex viewer the
    // right panel still shows the catalogue of DISK2.TRD, not C:\.
    return contains(s.row(0), "Velmora 1.1") && showsPath(s.left(1), "C:\\") && startsWith(s.row(24), " F1 Help│");
  }));
  pane.keys({"F10"});
  EXPECT_EQ(pane.exitCode(), 0);
  expectTerminalRestored(pane);
}

INSTANTIATE_TEST_SUITE_P(Resizes, ResizeWhileOpen,
                         ::testing::Values(ResizeCase{Opened::confirmation, 79, 25, "n"},
                                           ResizeCase{Opened::hexViewer, 80, 24, "Escape"},
                                           ResizeCase{Opened::screenViewer, 60, 20, "Escape"}),
                         [](const ::testing::TestParamInfo<ResizeCase>& info) {
                           // The state alone names the case, which works while each state appears
                           // once; a second size for one state would need the size in the name
                           // too.
                           return std::string(openedName(info.param.opened));
                         });

}  // namespace
}  // namespace e2e
