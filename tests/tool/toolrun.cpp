/*
 * Gives each test a scratch directory to run the tool in: ToolDir makes it one level below its
 * temporary root, so the output that runTool captures in the parent never shows up among the
 * entries a test inspects.
 */
#include "tool/toolrun.h"

namespace fs = std::filesystem;

namespace tooltest {

ToolResult runTool(const std::vector<std::string>& arguments, const fs::path& dir, const fs::path& stdinPath) {
  // Runs whose directories share a parent use the same two capture files, so they must not
  // overlap. A trailing slash on dir would put capture inside it.
  fs::path capture = dir.parent_path() / "capture";
  fs::create_directories(capture);
  fs::path out = capture / "stdout";
  fs::path err = capture / "stderr";
  std::vector<std::string> args = {VELMORA_TOOL_BINARY};
  args.insert(args.end(), arguments.begin(), arguments.end());
  ToolResult result;
  result.exitCode =
      testing_support::runProcess(std::move(args), dir, stdinPath.empty() ? "/dev/null" : stdinPath, out, err);
  result.out = testing_support::readFile(out);
  result.err = testing_support::readFile(err);
  return result;
}

std::set<std::string> entriesOf(const fs::path& dir) {
  // Directory iteration has no set order; the sorted set makes comparisons repeatable.
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.insert(entry.path().filename().string());
  return names;
}

// work_ is built from root_, so root_ must stay declared first.
ToolDir::ToolDir() : work_(root_ / "work") { fs::create_directories(work_); }

fs::path ToolDir::fixture(const std::string& relative, const std::string& name) const {
  // Without a name, "trd/disk2.trd" lands as "disk2.trd", its subdirectory dropped.
  fs::path to = work_ / (name.empty() ? fs::path(relative).filename().string() : name);
  fs::copy_file(testing_support::fixturesDir() / relative, to, fs::copy_options::overwrite_existing);
  // The shared fixtures are read-only; the copies are the tests' own.
  fs::permissions(to, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add);
  return to;
}

fs::path ToolDir::file(const std::string& name, const std::string& bytes) const {
  testing_support::writeFile(work_ / name, bytes);
  return work_ / name;
}

}  // namespace tooltest
