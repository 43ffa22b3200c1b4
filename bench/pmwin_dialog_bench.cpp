// Dialogs on the headless driver, from the program's own resources: WinLoadDlg of the main
// window (dialog 100) with its first complete paint, and WinDlgBox of the Options dialog
// (dialog 300) from the call to its first complete paint. The program's first frame must
// come within 150 ms of its start; each of these gets 2 ms of that.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <map>
#include <string>

#include "bench/pm_session.h"
#include "bench/run_times.h"
#include "os2.h"

namespace {

using Pm = bench::PmSession;

// Dispatches everything that is ready, without waiting: every paint that is due.
void DispatchReady(HAB hab) {
  QMSG q;
  while (WinPeekMsg(hab, &q, NULLHANDLE, 0, 0, PM_REMOVE)) WinDispatchMsg(hab, &q);
}

// As the program's procedures: commands are taken, the rest is the dialog manager's.
MRESULT EXPENTRY MainProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_COMMAND) return 0;
  return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

void BM_LoadMainDialogToFirstPaint(benchmark::State &state) {
  Pm pm;
  if (pm.hmq == NULLHANDLE) {
    state.SkipWithError("PM did not start");
    return;
  }
  for (auto _ : state) {
    HWND dlg = WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, MainProc, NULLHANDLE, 100, nullptr);
    if (dlg == NULLHANDLE) {
      state.SkipWithError("no dialog 100 in the program's resources");
      break;
    }
    WinShowWindow(dlg, TRUE);
    DispatchReady(pm.hab);
    state.PauseTiming();
    WinDestroyWindow(dlg);
    DispatchReady(pm.hab);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_LoadMainDialogToFirstPaint)->Unit(benchmark::kMillisecond)->UseRealTime();

// The frame's paint, the first of the dialog's, brings every window of the dialog up to
// date and dismisses it: WinDlgBox returns right after the first complete paint (and the
// destruction of the dialog).
MRESULT EXPENTRY OptionsProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_PAINT) {
    MRESULT result = WinDefDlgProc(hwnd, msg, mp1, mp2);
    WinUpdateWindow(hwnd);
    WinDismissDlg(hwnd, DID_OK);
    return result;
  }
  return MainProc(hwnd, msg, mp1, mp2);
}

void BM_DlgBoxOptionsToFirstPaint(benchmark::State &state) {
  Pm pm;
  if (pm.hmq == NULLHANDLE) {
    state.SkipWithError("PM did not start");
    return;
  }
  for (auto _ : state) {
    if (WinDlgBox(HWND_DESKTOP, HWND_DESKTOP, OptionsProc, NULLHANDLE, 300, nullptr) != DID_OK) {
      state.SkipWithError("no dialog 300 in the program's resources");
      break;
    }
  }
}
BENCHMARK(BM_DlgBoxOptionsToFirstPaint)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char **argv) {
  benchmark::Initialize(&argc, argv);
  bench::RunTimes times;
  benchmark::RunSpecifiedBenchmarks(&times);
  bench::ReportRunTimeGoal(times, "BM_LoadMainDialogToFirstPaint/real_time",
                           "WinLoadDlg of dialog 100 and its first paint", 2.0);
  bench::ReportRunTimeGoal(times, "BM_DlgBoxOptionsToFirstPaint/real_time",
                           "WinDlgBox of dialog 300 to its first paint", 2.0);
  benchmark::Shutdown();
  return 0;
}
