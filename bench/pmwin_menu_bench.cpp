// A pop-up menu on the headless driver: WinPopupMenu of a menu like the program's own (two
// drive submenus, a separator, a few items) from the call to its first complete paint,
// which must come within 2 ms. The menu is closed again (Escape) outside the timing.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench/goal_report.h"
#include "driver/headless/headless.h"
#include "os2.h"
#include "resources/resources.h"

namespace {

constexpr HMODULE kModule = 0x4D42;
const os2res::MenuItemTemplate kDrive[] = {
    {"~Image file...", 11, MIS_TEXT, 0, nullptr, 0},
    {"~New image file...", 12, MIS_TEXT, 0, nullptr, 0},
    {"", 0xFFFF, MIS_SEPARATOR, 0, nullptr, 0},
    {"/dev/fd0 (internal 3.5-inch)", 13, MIS_TEXT, 0, nullptr, 0},
    {"~Empty (no diskette)", 14, MIS_TEXT, MIA_CHECKED, nullptr, 0},
};
const os2res::MenuItemTemplate kDriveB[] = {
    {"~Image file...", 21, MIS_TEXT, 0, nullptr, 0},
    {"~New image file...", 22, MIS_TEXT, 0, nullptr, 0},
    {"~Empty (no diskette)", 24, MIS_TEXT, 0, nullptr, 0},
};
const os2res::MenuItemTemplate kItems[] = {
    {"Drive ~A:", 10, MIS_TEXT | MIS_SUBMENU, 0, kDrive, 5},
    {"Drive ~B:", 20, MIS_TEXT | MIS_SUBMENU, 0, kDriveB, 3},
    {"", 0xFFFF, MIS_SEPARATOR, 0, nullptr, 0},
    {"~Options...", 30, MIS_TEXT, 0, nullptr, 0},
    {"~About Zarvix", 31, MIS_TEXT, 0, nullptr, 0},
};
const os2res::MenuTemplate kMenus[] = {{1, kItems, 5}};
const os2res::ModuleResources kResources{nullptr, 0, nullptr, 0, nullptr, 0, kMenus, 1};

std::vector<double> firstPaints;  // milliseconds, one per iteration of the last run
double coldPaint = -1;            // the process's very first

void DispatchReady(HAB hab) {
  QMSG q;
  while (WinPeekMsg(hab, &q, NULLHANDLE, 0, 0, PM_REMOVE)) WinDispatchMsg(hab, &q);
}

MRESULT EXPENTRY OwnerProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_PAINT) {
    RECTL r;
    HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &r);
    WinFillRect(hps, &r, CLR_PALEGRAY);
    WinEndPaint(hps);
    return 0;
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

void BM_PopupMenuToFirstPaint(benchmark::State &state) {
  setenv("ZARVIX_DRIVER", "headless", 1);
  HAB hab = WinInitialize(0);
  HMQ hmq = hab != NULLHANDLE ? WinCreateMsgQueue(hab, 0) : NULLHANDLE;
  if (hmq == NULLHANDLE) {
    state.SkipWithError("PM did not start");
    return;
  }
  os2res::RegisterModule(kModule, &kResources);
  WinRegisterClass(hab, "BenchOwner", OwnerProc, 0, 0);
  HWND owner = WinCreateWindow(HWND_DESKTOP, "BenchOwner", "", WS_VISIBLE, 100, 100, 300, 200, NULLHANDLE,
                               HWND_TOP, 1, nullptr, nullptr);
  HWND menu = WinLoadMenu(owner, kModule, 1);
  DispatchReady(hab);
  firstPaints.clear();
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    // WinPopupMenu paints the menu before it returns; anything left over is dispatched.
    if (!WinPopupMenu(owner, owner, menu, 40, 30, 0, PU_KEYBOARD | PU_MOUSEBUTTON1)) {
      state.SkipWithError("WinPopupMenu failed");
      break;
    }
    DispatchReady(hab);
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    state.SetIterationTime(ms / 1000);
    firstPaints.push_back(ms);
    if (coldPaint < 0) coldPaint = ms;
    os2drv::headless::InjectKey(os2drv::Key::Escape);
    DispatchReady(hab);
  }
  WinDestroyWindow(owner);
  os2res::UnregisterModule(kModule);
  WinDestroyMsgQueue(hmq);
  WinTerminate(hab);
}
BENCHMARK(BM_PopupMenuToFirstPaint)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace

int main(int argc, char **argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  // The median run: a run that could not happen misses the goal.
  double median = 1e9;
  if (!firstPaints.empty()) {
    // The process's very first, which also loads the menu's font: the program has done that
    // for its own labels by the time a user opens a menu.
    std::printf("first pop-up of the process, font loading included: %.3f ms\n", coldPaint);
    std::nth_element(firstPaints.begin(), firstPaints.begin() + firstPaints.size() / 2, firstPaints.end());
    median = firstPaints[firstPaints.size() / 2];
  }
  bench::ReportLimitGoal("WinPopupMenu of a pop-up menu to its first paint (median)", median, "ms", 2.0);
  benchmark::Shutdown();
  return 0;
}
