// One line per goal, in the same form from every benchmark, so that `make bench` can
// gather them into its closing table:
//   goal: <name> | <figure> <unit> | baseline <baseline or -> | ratio <ratio or -> | goal <text> | met|missed
#pragma once

#include <cstdio>

namespace bench {

// A goal on a ratio of figure to baseline: met when ratio <= limit.
inline void ReportRatioGoal(const char *name, double figure, double baseline, const char *unit,
                            double limit) {
  double ratio = baseline > 0 ? figure / baseline : 0;
  std::printf("goal: %s | %.4g %s | baseline %.4g %s | ratio %.3f | goal <= %.2f x | %s\n", name, figure,
              unit, baseline, unit, ratio, limit, baseline > 0 && ratio <= limit ? "met" : "missed");
  std::fflush(stdout);
}

// A goal on an absolute figure: met when figure <= limit.
inline void ReportLimitGoal(const char *name, double figure, const char *unit, double limit) {
  std::printf("goal: %s | %.4g %s | baseline - | ratio - | goal <= %.4g %s | %s\n", name, figure, unit, limit,
              unit, figure <= limit ? "met" : "missed");
  std::fflush(stdout);
}

}  // namespace bench
