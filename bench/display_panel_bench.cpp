// The panel's cost on the main thread: one full paint (compose off screen and copy to the
// window), ShowJobStatus with its button repaint, and one seven-segment digit. Headless.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "bench/goal_report.h"

#include "display/display_state.h"
#include "display/figures.h"
#include "display/panel.h"
#include "display/surface.h"
#include "engine/jobs.h"
#include "os2.h"

namespace {

MRESULT EXPENTRY ButtonStandIn(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_SETWINDOWPARAMS) return MRFROMLONG(TRUE);
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

// PM on the headless driver with a main window, a stand-in for button 510, the surface
// and the panel, set up once for the whole run.
struct Panel {
  HMQ hmq = NULLHANDLE;

  Panel() {
    setenv("ZARVIX_DRIVER", "headless", 1);
    hab = WinInitialize(0);
    hmq = WinCreateMsgQueue(hab, 0);
    WinRegisterClass(hab, "BenchMain", WinDefWindowProc, 0, 0);
    WinRegisterClass(hab, "BenchButton", ButtonStandIn, 0, 0);
    hwndMain = WinCreateWindow(HWND_DESKTOP, "BenchMain", "", WS_VISIBLE, 100, 100, 240, 110,
                               NULLHANDLE, HWND_TOP, 100, nullptr, nullptr);
    WinCreateWindow(hwndMain, "BenchButton", "", 0, 0, 0, 1, 1, hwndMain, HWND_TOP,
                    ID_OPTIONS_BUTTON, nullptr, nullptr);
    CreateDisplaySurface();
    WinRegisterClass(hab, PANEL_CLASS, TextWindowProc, CS_SYNCPAINT | CS_SIZEREDRAW, 0);
    hwndPanel = WinCreateWindow(hwndMain, PANEL_CLASS, "", 0, 0, 0, 1, 1, hwndMain, HWND_TOP,
                                ID_PANEL, nullptr, nullptr);
    WinSetWindowPos(hwndPanel, NULLHANDLE, 8, 12, 214, 85, SWP_SIZE | SWP_MOVE | SWP_SHOW | SWP_ACTIVATE);

    JobTable[0].state = JOB_READING;
    JobTable[0].drive = 'A';
    JobTable[0].progress = 37;
    JobTable[0].head = 1;
    JobTable[0].tracksDone = 45;
    WorkerSlots[0].jobIndex = 0;
    ShowJobStatus(0);
  }
};

Panel &ThePanel() {
  static Panel panel;
  return panel;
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
