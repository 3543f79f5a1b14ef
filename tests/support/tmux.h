#pragma once
// Shell helpers of the tests that run programs: command output, shell quoting, private
// tmux socket names, and polling for a condition.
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

// Polls until the condition holds; false after the timeout.
bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout);

}  // namespace e2e
