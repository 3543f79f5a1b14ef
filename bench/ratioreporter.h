#pragma once
// A console reporter that also keeps each benchmark's real time per iteration (in the
// benchmark's own unit; the median when repeated), so that a program can print the ratio
// of two of them at the end.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace bench_support {

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  RatioReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Defaults : OO_None) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if ((run.run_type == Run::RT_Iteration && run.repetitions <= 1) || median) {
        realTimes_[run.run_name.function_name] = run.GetAdjustedRealTime();
        if (!run.run_name.args.empty())
          realTimes_[run.run_name.function_name + "/" + run.run_name.args] = run.GetAdjustedRealTime();
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }

  // The time of the benchmark of that function name ("BM_Name", or "BM_Name/ARGS" for one
  // of its arguments), if it ran.
  std::optional<double> realTime(const std::string& functionName) const {
    auto found = realTimes_.find(functionName);
    if (found == realTimes_.end()) return std::nullopt;
    return found->second;
  }

 private:
  std::map<std::string, double> realTimes_;
};

}  // namespace bench_support
