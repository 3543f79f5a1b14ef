#pragma once
// cp of one file, as the baselines of the image benchmarks run it: a process of its own.
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <string>

extern char** environ;

namespace bench_support {

inline void runCp(const std::filesystem::path& from, const std::filesystem::path& to) {
  std::string source = from.string(), target = to.string();
  char cp[] = "cp";
  char* argv[] = {cp, source.data(), target.data(), nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, "cp", nullptr, nullptr, argv, environ) != 0) return;
  int status = 0;
  waitpid(pid, &status, 0);
}

}  // namespace bench_support
