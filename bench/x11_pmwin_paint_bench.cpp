// The display panel's repaint shown on X against the floor under it, on one private Xvfb in
// one process: WinInvalidateRect of the 214 x 85 panel (a CS_SYNCPAINT child of the main
// window) through the window core and the x11 driver, then XSync, so the new pels are on
// the screen when the clock stops; and a bare XShmPutImage of the same size on a window of
// its own connection, then XSync. Each iteration times both, in turns of order, so that the
// load of a shared machine meets each alike. The goal: the repaint within 1.5 times the bare
// present (medians).
#include <benchmark/benchmark.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "bench/goal_report.h"
#include "bench/panel_scene.h"
#include "display/display_state.h"
#include "display/panel.h"
#include "display/surface.h"
#include "driver/x11/x11_driver.h"
#include "engine/jobs.h"
#include "os2.h"
#include "tests/support/x11_xvfb.h"

// Last: Xlib's macros (None, Expose, KeyPress...) would otherwise rename the driver's names.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>

namespace {

constexpr int kWidth = 214, kHeight = 85;

// What the program's main loop does between repaints: the driver's events read and handled.
void Pump() {
  QMSG qmsg;
  os2drv::X11Sync(os2drv::ActiveDriver());
  while (WinPeekMsg(hab, &qmsg, NULLHANDLE, 0, 0, PM_REMOVE)) WinDispatchMsg(hab, &qmsg);
}

// The floor: a window and a shared-memory image of the panel's size on a connection of its
// own, nothing between the put and the server.
struct BarePresent {
  Display *display = nullptr;
  Window window = 0;
  GC gc = nullptr;
  XImage *image = nullptr;
  XShmSegmentInfo segment{};
  bool attached = false;

  const char *Open(const char *name) {
    display = XOpenDisplay(name);
    if (!display || !XShmQueryExtension(display)) return "no MIT-SHM on the bare connection";
    int screen = DefaultScreen(display);
    window = XCreateSimpleWindow(display, RootWindow(display, screen), 600, 40, kWidth, kHeight, 0, 0, 0);
    XSelectInput(display, window, ExposureMask);
    XMapWindow(display, window);
    gc = XCreateGC(display, window, 0, nullptr);
    image = XShmCreateImage(display, DefaultVisual(display, screen), DefaultDepth(display, screen), ZPixmap,
                            nullptr, &segment, kWidth, kHeight);
    if (!image) return "no shared image on the bare connection";
    segment.shmid = shmget(IPC_PRIVATE, static_cast<size_t>(image->bytes_per_line) * kHeight, IPC_CREAT | 0600);
    if (segment.shmid < 0) return "no shared memory segment";
    segment.shmaddr = image->data = static_cast<char *>(shmat(segment.shmid, nullptr, 0));
    segment.readOnly = False;
    attached = XShmAttach(display, &segment);
    XSync(display, False);
    shmctl(segment.shmid, IPC_RMID, nullptr);
    if (!attached) return "the bare connection could not attach the segment";
    for (int i = 0; i < kWidth * kHeight; ++i) reinterpret_cast<std::uint32_t *>(image->data)[i] = 0x204080;
    XEvent event;
    XWindowEvent(display, window, ExposureMask, &event);  // mapped and shown
    return nullptr;
  }

  void PutAndSync() {
    XShmPutImage(display, window, gc, image, 0, 0, 0, 0, kWidth, kHeight, False);
    XSync(display, False);
  }

  ~BarePresent() {
    if (!display) return;
    if (attached) XShmDetach(display, &segment);
    if (image) {
      if (segment.shmaddr) shmdt(segment.shmaddr);
      image->data = nullptr;
      XDestroyImage(image);
    }
    if (gc) XFreeGC(display, gc);
    XCloseDisplay(display);
  }
};

// One X server, the panel on PM's x11 driver and the bare connection, for the whole run.
struct Scene {
  x11test::Xvfb server;
  HMQ hmq = NULLHANDLE;
  BarePresent bare;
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
    if (!bench::SetUpPanelScene(hab)) {
      error = "PM refused the panel's windows";
      return;
    }
    if ((error = bare.Open(server.display().c_str()))) return;
    for (int round = 0; round < 3; ++round) Pump();
  }

  // PM goes down while its X server is still there.
  ~Scene() {
    if (hmq != NULLHANDLE) WinDestroyMsgQueue(hmq);
    if (hab != NULLHANDLE) WinTerminate(hab);
  }
};

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

template <typename F>
double Microseconds(F f) {
  auto start = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
}

void BM_PanelRepaintAgainstBarePresent(benchmark::State &state) {
  static Scene scene;
  if (scene.error) {
    state.SkipWithError(scene.error);
    return;
  }
  os2drv::Driver *driver = os2drv::ActiveDriver();
  std::vector<double> panel, bare, paintOnly, syncOnly;
  bool panelFirst = true;
  for (auto _ : state) {
    double p = 0, b = 0;
    for (int turn = 0; turn < 2; ++turn) {
      if ((turn == 0) == panelFirst) {
        // One interval, its two parts noted: the program's thread, then the wait for the server.
        auto start = std::chrono::steady_clock::now();
        WinInvalidateRect(hwndPanel, nullptr, FALSE);  // paints before it returns
        auto painted = std::chrono::steady_clock::now();
        os2drv::X11Sync(driver);
        auto end = std::chrono::steady_clock::now();
        p = std::chrono::duration<double, std::micro>(end - start).count();
        paintOnly.push_back(std::chrono::duration<double, std::micro>(painted - start).count());
        syncOnly.push_back(std::chrono::duration<double, std::micro>(end - painted).count());
      } else {
        b = Microseconds([&] { scene.bare.PutAndSync(); });
      }
    }
    panelFirst = !panelFirst;
    panel.push_back(p);
    bare.push_back(b);
    state.SetIterationTime(p / 1e6);
    Pump();
  }
  state.counters["panel_us"] = Median(panel);
  state.counters["paint_us"] = Median(paintOnly);
  state.counters["sync_us"] = Median(syncOnly);
  state.counters["bare_us"] = Median(bare);
  state.counters["shm"] = os2drv::X11QueryStatus(driver).sharedMemory ? 1 : 0;
  bench::ReportRatioGoal("x11 panel repaint + XSync vs bare XShmPutImage + XSync (median)", Median(panel),
                         Median(bare), "us", 1.5);
}
BENCHMARK(BM_PanelRepaintAgainstBarePresent)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(4000);

}  // namespace

BENCHMARK_MAIN();
