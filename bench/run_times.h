// A console reporter that also keeps each benchmark run's time per iteration, in
// milliseconds, so that a bench's main can report its goals on them after the runs.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>

#include "bench/goal_report.h"

namespace bench {

class RunTimes : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run> &runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run &run : runs)
      if (!run.error_occurred && run.run_type == Run::RT_Iteration)
        milliseconds[run.benchmark_name()] = run.GetAdjustedRealTime();
  }
  std::map<std::string, double> milliseconds;
};

// The goal on one run's time; a benchmark that could not run misses it.
inline void ReportRunTimeGoal(const RunTimes &times, const char *benchmark, const char *goal,
                              double limitMs) {
  auto it = times.milliseconds.find(benchmark);
  ReportLimitGoal(goal, it != times.milliseconds.end() ? it->second : 1e9, "ms", limitMs);
}

}  // namespace bench
