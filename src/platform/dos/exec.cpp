// Program execution: the program runs as an argument vector (never through a shell), in
// the DOS current directory, and the caller waits for it to end.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <iterator>

#include "platform/dos/dosimpl.h"
#include "platform/dos/emulatorcommand.h"

namespace platform::dos {

namespace {

// A host command as a shell would find it: a path as it is, a bare name on PATH. Made
// absolute against the process's directory, since the program runs in another.
std::string findOnPath(const std::string& command) {
  std::error_code ec;
  if (command.find('/') != std::string::npos) return std::filesystem::absolute(command, ec).string();
  const char* variable = std::getenv("PATH");
  std::string_view directories = variable != nullptr ? variable : "/usr/local/bin:/usr/bin:/bin";
  while (true) {
    size_t end = directories.find(':');
    std::string directory(directories.substr(0, end));
    std::string candidate = (directory.empty() ? std::string(".") : directory) + "/" + command;
    struct stat status {};
    if (stat(candidate.c_str(), &status) == 0 && S_ISREG(status.st_mode) && access(candidate.c_str(), X_OK) == 0)
      return std::filesystem::absolute(candidate, ec).string();
    if (end == std::string_view::npos) return std::string();
    directories.remove_prefix(end + 1);
  }
}

std::vector<std::string_view> words(std::string_view text) {
  std::vector<std::string_view> out;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    size_t start = i;
    while (i < text.size() && text[i] != ' ' && text[i] != '\t') ++i;
    if (i > start) out.push_back(text.substr(start, i - start));
  }
  return out;
}

[[noreturn]] void runChild(std::vector<char*>& argv, const std::string& directory, int reportFd) {
  struct sigaction standard {};
  standard.sa_handler = SIG_DFL;
  for (int s = 1; s < NSIG; ++s) sigaction(s, &standard, nullptr);  // SIGKILL and the like just refuse
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  if (!directory.empty() && chdir(directory.c_str()) != 0) {
    // Still run it: the start-up directory may have gone.
  }
  execv(argv[0], argv.data());
  int error = errno;
  ssize_t written = ::write(reportFd, &error, sizeof error);
  (void)written;
  _exit(127);
}

// Runs argv and waits for it; false when it could not be started. A run that started
// leaves its exit status (128 + the signal's number for one ended by a signal, as a
// shell gives it) and how long it ran in `end`.
bool runAndWait(std::vector<std::string>& arguments, const std::string& directory, ProgramEnd& end) {
  std::vector<char*> argv;
  for (std::string& a : arguments) argv.push_back(a.data());
  argv.push_back(nullptr);
  // The child tells through this pipe why exec failed; it closes unread when exec works.
  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) return false;
  // Ctrl+C and Ctrl+\ typed while the program runs are the program's, as under a shell.
  struct sigaction ignore {};
  struct sigaction oldInterrupt {};
  struct sigaction oldQuit {};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGINT, &ignore, &oldInterrupt);
  sigaction(SIGQUIT, &ignore, &oldQuit);
  auto start = std::chrono::steady_clock::now();
  pid_t child = fork();
  if (child == 0) runChild(argv, directory, report[1]);
  ::close(report[1]);
  bool started = false;
  if (child > 0) {
    int error = 0;
    ssize_t n;
    do n = ::read(report[0], &error, sizeof error);
    while (n < 0 && errno == EINTR);
    started = n == 0;
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    end.ran = std::chrono::steady_clock::now() - start;
    end.status = WIFEXITED(status) ? WEXITSTATUS(status) : WIFSIGNALED(status) ? 128 + WTERMSIG(status) : 0;
  }
  ::close(report[0]);
  sigaction(SIGINT, &oldInterrupt, nullptr);
  sigaction(SIGQUIT, &oldQuit, nullptr);
  return started;
}

// "X:\..." names a file from a drive's root; only such a word of the tail can be a path.
bool isFullDosPath(std::string_view word) {
  return word.size() >= 3 && ((word[0] | 0x20) >= 'a' && (word[0] | 0x20) <= 'z') && word[1] == ':' && word[2] == '\\';
}

}  // namespace

bool Dos::execute(std::string_view program, std::string_view commandTail) {
  std::string programPath;
  HostEntry entry;
  if (!emulator_.empty()) {
    programPath = findOnPath(emulator_.front());
  } else if (impl_->locate(program, entry) == errNone && entry.exists && !entry.isDirectory) {
    programPath = entry.path();
  }
  if (programPath.empty()) {
    lastError_ = errFileNotFound;
    return false;
  }
  std::vector<std::string> tail;
  std::string image;
  for (std::string_view word : words(commandTail)) {
    bool isFile = isFullDosPath(word) && impl_->locate(word, entry) == errNone && entry.exists && !entry.isDirectory;
    tail.emplace_back(isFile ? entry.path() : std::string(word));
    if (isFile) image = tail.back();
  }
  std::vector<std::string> arguments{programPath};
  if (emulator_.empty())
    arguments.insert(arguments.end(), tail.begin(), tail.end());
  else
    std::ranges::move(emulatorArguments(emulator_, tail, image), std::back_inserter(arguments));
  std::string directory;
  if (impl_->locate(".", entry) == errNone && entry.exists) directory = entry.path();

  if (beforeExec_ != nullptr) beforeExec_(execContext_);
  lastEnd_ = ProgramEnd{};
  bool started = runAndWait(arguments, directory, lastEnd_);
  impl_->directories.unsureOfAll();  // the program may have changed files in ways no watch reports
  if (afterExec_ != nullptr) afterExec_(execContext_);
  if (!started) lastError_ = errFileNotFound;
  return started;
}

}  // namespace platform::dos
