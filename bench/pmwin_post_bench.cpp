// The window core's two hot paths: messages posted by a worker thread and dispatched to a
// window procedure on the main thread, and an invalidate-and-synchronous-paint of a window
// the size of the display panel, on the headless driver.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <thread>

#include "os2.h"

namespace {

struct Pm {
  Pm() {
    setenv("ZARVIX_DRIVER", "headless", 1);
    hab = WinInitialize(0);
    hmq = WinCreateMsgQueue(hab, 0);
  }
  ~Pm() {
    WinDestroyMsgQueue(hmq);
    WinTerminate(hab);
  }
  HAB hab;
  HMQ hmq;
};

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
  HWND w = WinCreateWindow(HWND_DESKTOP, "Count", "", 0, 0, 0, 10, 10, NULLHANDLE, HWND_TOP, 0, nullptr, nullptr);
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

void BM_InvalidateSyncPaint214x85(benchmark::State &state) {
  Pm pm;
  if (pm.hmq == NULLHANDLE) {
    state.SkipWithError("PM did not start");
    return;
  }
  WinRegisterClass(pm.hab, "Frame", WinDefWindowProc, 0, 0);
  WinRegisterClass(pm.hab, "TextWindow", PanelProc, CS_SYNCPAINT | CS_SIZEREDRAW, 0);
  HWND main = WinCreateWindow(HWND_DESKTOP, "Frame", "", WS_VISIBLE, 100, 100, 240, 200, NULLHANDLE, HWND_TOP, 0,
                              nullptr, nullptr);
  HWND panel = WinCreateWindow(main, "TextWindow", "", WS_VISIBLE, 13, 103, 214, 85, main, HWND_TOP, 111,
                               nullptr, nullptr);
  for (auto _ : state) WinInvalidateRect(panel, nullptr, FALSE);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_InvalidateSyncPaint214x85)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
