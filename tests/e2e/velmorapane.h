#pragma once
// The real binary on the terminal front end, as a user meets it: a tmux pane of its own
// (private server socket) running a shell that notes `stty -g`, starts velmora on a
// drive, notes `stty -g` and the exit status again and leaves a prompt. The pane's
// output is recorded from the first byte, keys go in by their tmux names, and the
// screen and the pane's modes are read back.
#include <chrono>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace e2e {

// The terminal the program is told it runs on.
struct TerminalKind {
  const char* term;
  bool trueColour;  // COLORTERM=truecolor, else COLORTERM unset
};
void PrintTo(const TerminalKind& kind, std::ostream* out);

// One capture of the pane: rows as UTF-8, one character a cell.
class Screen {
 public:
  explicit Screen(std::string text);
  const std::string& text() const { return text_; }
  int rows() const { return static_cast<int>(rows_.size()); }
  std::string row(int r) const;                       // whole row, "" past the end
  std::string cells(int r, int from, int count) const;  // count cells from column from
  std::string left(int r) const { return cells(r, 0, 40); }
  std::string right(int r) const { return cells(r, 40, 40); }
  bool has(const std::string& s) const { return text_.find(s) != std::string::npos; }
  int count(const std::string& s) const;
  // Cells holding box-drawing or block-element symbols, of which a picture mosaic is made.
  int symbolCells() const;

 private:
  std::string text_;
  std::vector<std::vector<std::string>> rows_;
};

inline bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}
int occurrences(const std::string& text, const std::string& part);
inline bool startsWith(const std::string& text, const std::string& start) { return text.rfind(start, 0) == 0; }
// The path on a panel's top border.
inline bool showsPath(const std::string& panelRow1, const std::string& path) {
  return contains(panelRow1, "═ " + path + " ═");
}

class VelmoraPane {
 public:
  // drive is mounted as C: and is the start-up directory; state holds the pane's notes.
  VelmoraPane(const std::filesystem::path& drive, const std::filesystem::path& state, TerminalKind kind,
              int columns = 80, int rows = 25);
  // A pane running a session script of the caller's own, which keeps its notes ("pid",
  // "before", "after", "code", then the prompt) in state as the standard session does.
  VelmoraPane(const std::filesystem::path& script, const std::filesystem::path& state, int columns, int rows);
  ~VelmoraPane();
  VelmoraPane(const VelmoraPane&) = delete;
  VelmoraPane& operator=(const VelmoraPane&) = delete;

  Screen screen();
  // A tmux format of the pane, e.g. "#{alternate_on} #{cursor_flag}".
  std::string query(const std::string& format);
  bool alternateScreen() { return query("#{alternate_on}") == "1"; }
  bool cursorVisible() { return query("#{cursor_flag}") == "1"; }
  void keys(const std::vector<std::string>& names);
  void resize(int columns, int rows);
  void signal(int number);  // to the velmora process
  std::string recorded();   // every byte the pane has been sent so far

  // Sends the keys, then polls the screen until check holds. On timeout it records a
  // failure naming the step and showing the last screen, and returns false.
  bool step(const std::vector<std::string>& names, const std::string& what,
            const std::function<bool(const Screen&)>& check,
            std::chrono::milliseconds timeout = std::chrono::seconds(30));
  bool waitFor(const std::string& what, const std::function<bool(const Screen&)>& check,
               std::chrono::milliseconds timeout = std::chrono::seconds(30));
  // The same wait without a failure: whether the screen came to hold check.
  bool reaches(const std::function<bool(const Screen&)>& check,
               std::chrono::milliseconds timeout = std::chrono::seconds(30));

  // Waits for the shell's prompt after the program; -1 on timeout. 128 + n for a signal.
  int exitCode();
  std::string sttyBefore();
  std::string sttyAfter();

  static constexpr const char* prompt = "PROMPT>";

 private:
  std::filesystem::path state_;
  std::string socket_;
  std::string tmux(const std::string& arguments);
  // Starts the pane's session on the script and records its output.
  void start(const std::filesystem::path& script, int columns, int rows);
};

}  // namespace e2e
