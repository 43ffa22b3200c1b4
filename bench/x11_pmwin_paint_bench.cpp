// A synchronous repaint shown on X: WinInvalidateRect of a 214 x 85 CS_SYNCPAINT window
// through the window core on the x11 driver (a private Xvfb), then XSync, so the new pels
// are on the screen when the clock stops. The goal is a median under 100 us. Three windows:
// a top-level one (its paint is the whole surface), the same as a child of a frame-sized
// window (composed into the parent's picture), and the display panel itself.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "display/display_state.h"
#include "display/panel.h"
#include "display/surface.h"
#include "driver/x11/x11_driver.h"
#include "engine/jobs.h"
#include "os2.h"
#include "tests/support/x11_xvfb.h"

namespace {

LONG paintColor = CLR_BLUE;

MRESULT EXPENTRY SyncPaintProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_PAINT) {
    RECTL rect;
    HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &rect);
    WinFillRect(hps, &rect, paintColor);
    WinQueryWindowRect(hwnd, &rect);
    WinDrawText(hps, -1, "drive A: reading", &rect, CLR_WHITE, paintColor, DT_CENTER | DT_VCENTER);
    WinEndPaint(hps);
    return 0;
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

MRESULT EXPENTRY ButtonStandIn(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_SETWINDOWPARAMS) return MRFROMLONG(TRUE);
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

void Pump() {
  QMSG qmsg;
  for (int round = 0; round < 3; ++round) {
    os2drv::X11Sync(os2drv::ActiveDriver());
    while (WinPeekMsg(hab, &qmsg, NULLHANDLE, 0, 0, PM_REMOVE)) WinDispatchMsg(hab, &qmsg);
  }
}

// One X server and one PM session for the whole run (PM comes up once per process).
struct Scene {
  x11test::Xvfb server;
  HMQ hmq = NULLHANDLE;
  HWND topLevel = NULLHANDLE, frame = NULLHANDLE, child = NULLHANDLE;
  const char *error = nullptr;

  Scene() {
    if (server.Start() != x11test::StartResult::Started) {
      error = "Xvfb did not start";
      return;
    }
    setenv("DISPLAY", server.display().c_str(), 1);
    setenv("ZARVIX_DRIVER", "x11", 1);
    unsetenv("ZARVIX_SCALE");
    hab = WinInitialize(0);
    hmq = WinCreateMsgQueue(hab, 0);
    if (hab == NULLHANDLE || hmq == NULLHANDLE) {
      error = "PM did not start on the x11 driver";
      return;
    }
    WinRegisterClass(hab, "BenchSync", SyncPaintProc, CS_SYNCPAINT, 0);
    WinRegisterClass(hab, "BenchFrame", WinDefWindowProc, 0, 0);
    WinRegisterClass(hab, "BenchButton", ButtonStandIn, 0, 0);
    topLevel = WinCreateWindow(HWND_DESKTOP, "BenchSync", "top", WS_VISIBLE, 20, 500, 214, 85,
                               NULLHANDLE, HWND_TOP, 1, nullptr, nullptr);
    frame = WinCreateWindow(HWND_DESKTOP, "BenchFrame", "frame", WS_VISIBLE, 300, 400, 240, 160,
                            NULLHANDLE, HWND_TOP, 2, nullptr, nullptr);
    child = WinCreateWindow(frame, "BenchSync", "", WS_VISIBLE, 8, 12, 214, 85, frame, HWND_TOP,
                            3, nullptr, nullptr);

    // The display panel as the program sets it up, in a main window of its own.
    hwndMain = WinCreateWindow(HWND_DESKTOP, "BenchFrame", "", WS_VISIBLE, 100, 100, 240, 110,
                               NULLHANDLE, HWND_TOP, 100, nullptr, nullptr);
    WinCreateWindow(hwndMain, "BenchButton", "", 0, 0, 0, 1, 1, hwndMain, HWND_TOP,
                    ID_OPTIONS_BUTTON, nullptr, nullptr);
    CreateDisplaySurface();
    WinRegisterClass(hab, PANEL_CLASS, TextWindowProc, CS_SYNCPAINT | CS_SIZEREDRAW, 0);
    hwndPanel = WinCreateWindow(hwndMain, PANEL_CLASS, "", 0, 0, 0, 1, 1, hwndMain, HWND_TOP,
                                ID_PANEL, nullptr, nullptr);
    WinSetWindowPos(hwndPanel, NULLHANDLE, 8, 12, 214, 85,
                    SWP_SIZE | SWP_MOVE | SWP_SHOW | SWP_ACTIVATE);
    JobTable[0].state = JOB_READING;
    JobTable[0].drive = 'A';
    JobTable[0].progress = 37;
    JobTable[0].head = 1;
    JobTable[0].tracksDone = 45;
    WorkerSlots[0].jobIndex = 0;
    ShowJobStatus(0);
    Pump();
  }

  // PM goes down while its X server is still there.
  ~Scene() {
    if (hmq != NULLHANDLE) WinDestroyMsgQueue(hmq);
    if (hab != NULLHANDLE) WinTerminate(hab);
  }
};

Scene &TheScene() {
  static Scene scene;
  return scene;
}

// range(0): 0 top-level window, 1 child of a frame, 2 the display panel. range(1): 1 waits
// for the server (XSync), 0 does not (what the program's thread spends; the server's part
// then overlaps the next iteration).
void BM_InvalidateSyncPaintShown(benchmark::State &state) {
  Scene &scene = TheScene();
  if (scene.error) {
    state.SkipWithError(scene.error);
    return;
  }
  HWND hwnd = state.range(0) == 0 ? scene.topLevel : state.range(0) == 1 ? scene.child : hwndPanel;
  os2drv::Driver *driver = os2drv::ActiveDriver();
  std::vector<double> seconds;
  for (auto _ : state) {
    paintColor = paintColor == CLR_BLUE ? CLR_DARKGREEN : CLR_BLUE;
    auto start = std::chrono::steady_clock::now();
    WinInvalidateRect(hwnd, nullptr, FALSE);  // paints before it returns
    if (state.range(1)) os2drv::X11Sync(driver);
    std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    state.SetIterationTime(took.count());
    seconds.push_back(took.count());
  }
  std::sort(seconds.begin(), seconds.end());
  if (!seconds.empty()) {
    state.counters["median_us"] = seconds[seconds.size() / 2] * 1e6;
    state.counters["p90_us"] = seconds[seconds.size() * 9 / 10] * 1e6;
  }
  state.counters["shm"] = os2drv::X11QueryStatus(driver).sharedMemory ? 1 : 0;
}

BENCHMARK(BM_InvalidateSyncPaintShown)
    ->ArgNames({"window", "sync"})
    ->ArgsProduct({{0, 1, 2}, {1, 0}})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
