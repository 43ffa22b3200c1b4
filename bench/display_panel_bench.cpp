// The panel's cost on the main thread: one full paint (compose off screen and copy to the
// window), ShowJobStatus with its button repaint, and one seven-segment digit. Headless.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "bench/goal_report.h"
#include "bench/panel_scene.h"

#include "display/display_state.h"
#include "display/figures.h"
#include "display/panel.h"
#include "display/surface.h"
#include "engine/jobs.h"
#include "os2.h"

namespace {

// PM on the headless driver with the panel, set up once for the whole run.
void ThePanel() {
  static BOOL ready = [] {
    setenv("ZARVIX_DRIVER", "headless", 1);
    hab = WinInitialize(0);
    return hab != NULLHANDLE && WinCreateMsgQueue(hab, 0) != NULLHANDLE && bench::SetUpPanelScene(hab);
  }();
  if (!ready) std::abort();
}

void BM_FullPanelPaint(benchmark::State &state) {
  ThePanel();
  for (auto _ : state) {
    WinInvalidateRect(hwndPanel, nullptr, FALSE);  // paints synchronously
  }
}
BENCHMARK(BM_FullPanelPaint)->Unit(benchmark::kMicrosecond)->Repetitions(10);

// The goal: a full paint under 25 us, the median of many short runs of paints (a few of
// which a shared machine slows down).
void BM_FullPanelPaintGoal(benchmark::State &state) {
  ThePanel();
  constexpr int kPaintsPerSample = 20;
  std::vector<double> perPaint;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kPaintsPerSample; ++i) WinInvalidateRect(hwndPanel, nullptr, FALSE);
    std::chrono::duration<double, std::micro> took = std::chrono::steady_clock::now() - start;
    perPaint.push_back(took.count() / kPaintsPerSample);
    state.SetIterationTime(took.count() / 1e6);
  }
  std::sort(perPaint.begin(), perPaint.end());
  double median = perPaint[perPaint.size() / 2];
  state.counters["median_us"] = median;
  bench::ReportLimitGoal("headless full panel paint (median)", median, "us", 25);
}
BENCHMARK(BM_FullPanelPaintGoal)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(1000);

void BM_ShowJobStatus(benchmark::State &state) {
  ThePanel();
  USHORT progress = 0;
  for (auto _ : state) {
    JobTable[0].progress = progress;
    JobTable[0].tracksDone = progress;
    progress = (USHORT)((progress + 1) % 101);
    ShowJobStatus(0);
  }
}
BENCHMARK(BM_ShowJobStatus)->Unit(benchmark::kMicrosecond)->Repetitions(10);

void BM_DrawSegmentDigit(benchmark::State &state) {
  ThePanel();
  const FigureBox box = {5, 5, 24, 36};
  LONG digit = 0;
  for (auto _ : state) {
    DrawSegmentDigit(hpsMem, &box, 2, digit, 1);
    digit = (digit + 1) % 10;
  }
}
BENCHMARK(BM_DrawSegmentDigit)->Unit(benchmark::kMicrosecond)->Repetitions(10);

}  // namespace

BENCHMARK_MAIN();
