#include "tool/toolrun.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace tooltest {

ToolResult runTool(const std::vector<std::string>& arguments, const fs::path& dir, const fs::path& stdinPath) {
  fs::path capture = dir.parent_path() / "capture";
  fs::create_directories(capture);
  fs::path out = capture / "stdout";
  fs::path err = capture / "stderr";
  pid_t pid = fork();
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(126);
    int in = open(stdinPath.empty() ? "/dev/null" : stdinPath.c_str(), O_RDONLY);
    int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || o < 0 || e < 0) _exit(126);
    dup2(in, 0);
    dup2(o, 1);
    dup2(e, 2);
    std::vector<std::string> args = {VELMORA_TOOL_BINARY};
    args.insert(args.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(VELMORA_TOOL_BINARY, argv.data());
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ToolResult result;
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  result.out = testing_support::readFile(out);
  result.err = testing_support::readFile(err);
  return result;
}

std::set<std::string> entriesOf(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.insert(entry.path().filename().string());
  return names;
}

ToolDir::ToolDir() : work_(root_ / "work") { fs::create_directories(work_); }

fs::path ToolDir::fixture(const std::string& relative, const std::string& name) const {
  fs::path to = work_ / (name.empty() ? fs::path(relative).filename().string() : name);
  fs::copy_file(testing_support::fixturesDir() / relative, to, fs::copy_options::overwrite_existing);
  // The shared fixtures are read-only; the copies are the tests' own.
  fs::permissions(to, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add);
  return to;
}

}  // namespace tooltest
