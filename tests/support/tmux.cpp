/*
 * Runs shell commands, quotes their words, names sockets and polls for conditions, for tests that
 * watch programs from outside.
 */
#include "support/tmux.h"

#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <thread>

namespace e2e {

std::string shellOutput(const std::string& command, int* status) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return out;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  int result = pclose(pipe);
  // A shell ended by a signal has no exit code and gives -1.
  if (status) *status = WIFEXITED(result) ? WEXITSTATUS(result) : -1;
  return out;
}

std::string quoted(const std::string& word) {
  std::string q = "'";
  // Nothing can be escaped inside single quotes, so each quote closes the string, adds an escaped
  // quote and opens it again.
  for (char c : word) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

std::string privateSocketName() {
  static std::atomic<int> counter{0};
  return "velmora-e2e-" + std::to_string(getpid()) + "-" + std::to_string(counter++);
}

bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!condition()) {
    // Looked at only after the condition failed, so even a timeout of 0 tries it once.
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return true;
}

}  // namespace e2e
