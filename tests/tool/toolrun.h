#pragma once
// Running the velmora-tool binary in a directory, with standard input from a file, and
// reading what it left there.
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "support/testmachine.h"

namespace tooltest {

struct ToolResult {
  int exitCode = -1;
  std::string out;
  std::string err;
};

// Runs velmora-tool with the arguments in dir; standard output and error go to files
// outside dir. stdinPath empty means /dev/null.
ToolResult runTool(const std::vector<std::string>& arguments, const std::filesystem::path& dir,
                   const std::filesystem::path& stdinPath = {});

// The names of the entries of dir.
std::set<std::string> entriesOf(const std::filesystem::path& dir);

// A working directory for one test with a place for the captured output beside it.
class ToolDir {
 public:
  ToolDir();
  const std::filesystem::path& path() const { return work_; }
  std::filesystem::path operator/(const std::string& name) const { return work_ / name; }
  // A shared fixture copied into the working directory under its own name (or as name).
  std::filesystem::path fixture(const std::string& relative, const std::string& name = {}) const;
  // A file of the given bytes in the working directory (one the test support built).
  std::filesystem::path file(const std::string& name, const std::string& bytes) const;
  ToolResult run(const std::vector<std::string>& arguments, const std::filesystem::path& stdinPath = {}) const {
    return runTool(arguments, work_, stdinPath);
  }

 private:
  testing_support::TempDir root_;
  std::filesystem::path work_;
};

}  // namespace tooltest
