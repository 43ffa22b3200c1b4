// The window core's two hot paths: messages posted by a worker thread and dispatched to a
// window procedure on the main thread, and an invalidate-and-synchronous-paint of a window
// the size of the display panel, on the headless driver and on a private Xvfb (there the
// clock stops after an XSync, so the pels are on the X server's screen).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <thread>

#include "bench/pm_session.h"
#include "driver/driver.h"
#include "driver/x11/x11_driver.h"
#include "os2.h"
#include "tests/support/x11_xvfb.h"

namespace {

using Pm = bench::PmSession;

long received = 0;
MRESULT EXPENTRY CountProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_USER) {
    ++received;
    return 0;
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

void BM_PostFromWorkerDispatchOnMain(benchmark::State &state) {
  Pm pm;
  if (pm.hmq == NULLHANDLE) {
    state.SkipWithError("PM did not start");
    return;
  }
  WinRegisterClass(pm.hab, "Count", CountProc, 0, 0);
  HWND w =
      WinCreateWindow(HWND_DESKTOP, "Count", "", 0, 0, 0, 10, 10, NULLHANDLE, HWND_TOP, 0, nullptr, nullptr);
  const long batch = state.range(0);
  for (auto _ : state) {
    received = 0;
    std::thread worker([&] {
      for (long i = 0; i < batch; ++i) WinPostMsg(w, WM_USER, MPFROMLONG(i), MPVOID);
    });
    QMSG q;
    while (received < batch && WinGetMsg(pm.hab, &q, NULLHANDLE, 0, 0)) WinDispatchMsg(pm.hab, &q);
    worker.join();
  }
  state.SetItemsProcessed(state.iterations() * batch);
}
BENCHMARK(BM_PostFromWorkerDispatchOnMain)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

// A panel-like paint: the whole window black, a status line and a label, then the copy.
MRESULT EXPENTRY PanelProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg != WM_PAINT) return WinDefWindowProc(hwnd, msg, mp1, mp2);
  RECTL r;
  WinQueryWindowRect(hwnd, &r);
  HPS hps = WinBeginPaint(hwnd, NULLHANDLE, nullptr);
  GpiCreateLogColorTable(hps, 0, LCOLF_RGB, 0, 0, nullptr);
  WinFillRect(hps, &r, 0x000000);
  RECTL line{4, r.yTop - 20, r.xRight, r.yTop};
  WinDrawText(hps, -1, "Reading track 17", &line, 0xFFFF00, 0, DT_LEFT | DT_VCENTER);
  RECTL label{90, 0, 130, 20};
  WinDrawText(hps, -1, "hd", &label, 0x00FFFF, 0, DT_LEFT | DT_VCENTER);
  WinEndPaint(hps);
  return MRFROMLONG(TRUE);
}

// Main window 240 x 200 with the panel at its place inside group box 1031; each iteration
// invalidates the panel, which paints and presents before WinInvalidateRect returns.
template <typename AfterPaint>
void RunPanelPaint(benchmark::State &state, const Pm &pm, AfterPaint after) {
  if (pm.hmq == NULLHANDLE) {
    state.SkipWithError("PM did not start");
    return;
  }
  WinRegisterClass(pm.hab, "Frame", WinDefWindowProc, 0, 0);
  WinRegisterClass(pm.hab, "TextWindow", PanelProc, CS_SYNCPAINT | CS_SIZEREDRAW, 0);
  HWND main = WinCreateWindow(HWND_DESKTOP, "Frame", "", WS_VISIBLE, 100, 100, 240, 200, NULLHANDLE, HWND_TOP,
                              0, nullptr, nullptr);
  HWND panel = WinCreateWindow(main, "TextWindow", "", WS_VISIBLE, 13, 103, 214, 85, main, HWND_TOP, 111,
                               nullptr, nullptr);
  for (auto _ : state) {
    WinInvalidateRect(panel, nullptr, FALSE);
    after();
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_InvalidateSyncPaint214x85(benchmark::State &state) {
  Pm pm;
  RunPanelPaint(state, pm, [] {});
}
BENCHMARK(BM_InvalidateSyncPaint214x85)->Unit(benchmark::kMicrosecond);

void BM_InvalidateSyncPaint214x85Xvfb(benchmark::State &state) {
  x11test::Xvfb server;
  if (server.Start() != x11test::StartResult::Started) {
    state.SkipWithError("Xvfb did not start");
    return;
  }
  setenv("DISPLAY", server.display().c_str(), 1);
  setenv("ZARVIX_SCALE", "1", 1);
  Pm pm("x11");
  // As in the program, the queue is read between two paints (the driver's events with it).
  RunPanelPaint(state, pm, [&] {
    os2drv::X11Sync(os2drv::ActiveDriver());
    QMSG q;
    WinPeekMsg(pm.hab, &q, NULLHANDLE, 0, 0, PM_NOREMOVE);
  });
  unsetenv("ZARVIX_SCALE");
}
BENCHMARK(BM_InvalidateSyncPaint214x85Xvfb)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
