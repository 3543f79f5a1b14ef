/*
 * Runs a program in a tmux pane on a private server and reads back what it did there. A
 * constructor prepares the state directory, then start() opens the pane and lets the session
 * script go. From then on keys, signals and resizes go in through tmux and kill, while the screen,
 * the pane's modes and the script's note files come out. Waiting is done by polling, with a new
 * capture for each check until it holds or time runs out.
 */
#include "e2e/velmorapane.h"

#include <gtest/gtest.h>

#include <fstream>

#include "support/snapshots.h"
#include "support/testmachine.h"
#include "support/tmux.h"

namespace e2e {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using e2e::quoted;
using testing_support::readFile;

void PrintTo(const TerminalKind& kind, std::ostream* out) {
  *out << "TERM=" << kind.term << (kind.trueColour ? " COLORTERM=truecolor" : "");
}

Screen::Screen(std::string text) : text_(std::move(text)) {
  // The parameter has been moved from by now, so the rows are split from text_.
  for (const std::string& line : testing_support::textLines(text_)) rows_.push_back(testing_support::utf8Characters(line));
}

// Clips at the row's real end: 40 cells from column 5 of a 10-character row give 5 characters.
std::string Screen::cells(int r, int from, int count) const {
  std::string out;
  if (r < 0 || r >= rows()) return out;
  const auto& row = rows_[static_cast<size_t>(r)];
  for (int c = from; c < from + count && c < static_cast<int>(row.size()); ++c) out += row[static_cast<size_t>(c)];
  return out;
}

std::string Screen::row(int r) const { return cells(r, 0, 1 << 16); }

// Matches don't overlap: "aa" in "aaaa" is found at 0 and 2, giving 2. part must not be empty, as
// the search moves on by its length.
int occurrences(const std::string& text, const std::string& part) {
  int n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
  return n;
}

int Screen::count(const std::string& s) const { return occurrences(text_, s); }

int Screen::symbolCells() const {
  int n = 0;
  for (const auto& row : rows_)
    for (const std::string& cell : row)  // U+2500 to U+259F
      if (cell.size() == 3 && static_cast<unsigned char>(cell[0]) == 0xE2 &&
          static_cast<unsigned char>(cell[1]) >= 0x94 && static_cast<unsigned char>(cell[1]) <= 0x96)
        ++n;
  return n;
}

VelmoraPane::VelmoraPane(const fs::path& drive, const fs::path& state, TerminalKind kind, int columns, int rows)
    : state_(state) {
  fs::create_directories(state_);
  std::string s = state_.string();
  fs::path script = state_ / "session.sh";
  {
    // The enclosing block closes the stream, so the whole script is on disk before start() has a
    // shell read it.
    std::ofstream out(script);
    // The inner sh gets the binary, drive and pid file as $0, $1 and $2, which spares its command
    // nested quoting. The closing sleep keeps the pane open for reading after the program ends.
    out << "export TERM=" << kind.term << "\n"
        << (kind.trueColour ? "export COLORTERM=truecolor\n" : "unset COLORTERM\n")
        // The pane's shell keeps out of Ctrl+C, as an interactive shell does for its foreground job.
        << "trap '' INT QUIT\n"
        << "cd " << quoted(drive.string()) << "\n"
        // Started once the pane's output is being recorded.
        << "while [ ! -e " << quoted(s + "/go") << " ]; do sleep 0.01; done\n"
        << "stty -g > " << quoted(s + "/before") << "\n"
        // The inner shell execs the binary, so the process id it notes is velmora's.
        << "sh -c 'echo $$ > \"$2\"; exec \"$0\" --drive \"C:=$1\"' " << quoted(VELMORA_BINARY) << " "
        << quoted(drive.string()) << " " << quoted(s + "/pid") << "\n"
        << "status=$?\n"
        << "stty -g > " << quoted(s + "/after") << "\n"
        << "echo $status > " << quoted(s + "/code") << "\n"
        << "printf '" << prompt << "'\n"
        << "exec sleep 600\n";
  }
  start(script, columns, rows);
}

VelmoraPane::VelmoraPane(const fs::path& script, const fs::path& state, int columns, int rows) : state_(state) {
  fs::create_directories(state_);
  start(script, columns, rows);
}

void VelmoraPane::start(const fs::path& script, int columns, int rows) {
  socket_ = privateSocketName();
  // Quoted twice: the inner layer guards the path in the pane's shell, the outer one the whole
  // command in the shell that runs tmux.
  tmux("-f /dev/null new-session -d -s main -x " + std::to_string(columns) + " -y " + std::to_string(rows) + " " +
       quoted("sh " + quoted(script.string())));
  tmux("pipe-pane -t main " + quoted("cat >> " + quoted((state_ / "output").string())));
  // Comes after pipe-pane, so a script that waits for this file has its program's first output
  // recorded.
  std::ofstream(state_ / "go").put('\n');
}

VelmoraPane::~VelmoraPane() { tmux("kill-server"); }

std::string VelmoraPane::tmux(const std::string& arguments) {
  return e2e::shellOutput("tmux -L " + socket_ + " " + arguments + " 2>/dev/null");
}

Screen VelmoraPane::screen() { return Screen(tmux("capture-pane -p -t main")); }

std::string VelmoraPane::query(const std::string& format) {
  std::string out = tmux("display-message -p -t main " + quoted(format));
  if (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

void VelmoraPane::keys(const std::vector<std::string>& names) {
  if (names.empty()) return;
  std::string line = "send-keys -t main";
  for (const std::string& name : names) line += " " + quoted(name);
  tmux(line);
}

void VelmoraPane::resize(int columns, int rows) {
  tmux("resize-window -t main -x " + std::to_string(columns) + " -y " + std::to_string(rows));
}

// The pid file must exist by now; waiting for the program's screen first ensures that, as the
// script writes it before the exec.
void VelmoraPane::signal(int number) {
  e2e::shellOutput("kill -" + std::to_string(number) + " " + readFile(state_ / "pid"));
}

std::string VelmoraPane::recorded() { return readFile(state_ / "output"); }

bool VelmoraPane::reaches(const std::function<bool(const Screen&)>& check, std::chrono::milliseconds timeout) {
  return e2e::waitUntil([&] { return check(screen()); }, timeout);
}

bool VelmoraPane::waitFor(const std::string& what, const std::function<bool(const Screen&)>& check,
                          std::chrono::milliseconds timeout) {
  bool held = reaches(check, timeout);
  if (!held) ADD_FAILURE() << "timed out waiting for: " << what << "\n" << screen().text();
  return held;
}

// A check that already holds on the old screen passes at once, so it should look for something
// only the keys bring about.
bool VelmoraPane::step(const std::vector<std::string>& names, const std::string& what,
                       const std::function<bool(const Screen&)>& check, std::chrono::milliseconds timeout) {
  keys(names);
  return waitFor(what, check, timeout);
}

// The shell creates the code file before filling it; the prompt, printed later, shows that it and
// the "after" note are complete. SIGTERM, 15, gives 143.
int VelmoraPane::exitCode() {
  bool ended = e2e::waitUntil(
      [&] { return fs::exists(state_ / "code") && screen().has(prompt); }, 30s);
  if (!ended) {
    ADD_FAILURE() << "the program did not end\n" << screen().text();
    return -1;
  }
  return std::stoi(readFile(state_ / "code"));
}

std::string VelmoraPane::sttyBefore() { return readFile(state_ / "before"); }
// Doesn't wait, so call it after exitCode().
std::string VelmoraPane::sttyAfter() { return readFile(state_ / "after"); }

}  // namespace e2e
