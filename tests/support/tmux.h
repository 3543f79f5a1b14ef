#pragma once
// The real binary in a tmux pane: a private tmux server (its own socket name), a shell
// script in the pane, keys sent by name, and the pane's text read back.
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace e2e {

// Runs a shell command line, returning its standard output; exit status in status.
std::string shellOutput(const std::string& command, int* status = nullptr);
// Quotes a word for the shell.
std::string quoted(const std::string& word);
// A tmux socket name no other pane of this process or of another test process uses.
std::string privateSocketName();

class TmuxPane {
 public:
  // Starts a detached session of the given size running `sh script`.
  TmuxPane(int columns, int rows, const std::filesystem::path& script);
  ~TmuxPane();
  TmuxPane(const TmuxPane&) = delete;
  TmuxPane& operator=(const TmuxPane&) = delete;

  std::vector<std::string> lines();  // the visible pane, one string a row
  std::string text();
  bool alternateScreen();
  void sendKeys(const std::vector<std::string>& keys);
  void resize(int columns, int rows);

 private:
  std::string socket_;
  std::string tmux(const std::string& arguments, int* status = nullptr);
};

// Polls until the condition holds; false after the timeout.
bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout);

}  // namespace e2e
