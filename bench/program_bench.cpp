// The program on a private Xvfb, measured as a user meets it:
//  - process start to the first painted frame of the built program (under openbox);
//  - how far the panel lags behind the worker's messages during a write of a 2.88 MB
//    diskette with format and verify (each message's post to the end of its handling,
//    the panel painted and shown);
//  - the whole copy (Read, then Write with format and verify) against dd and cmp doing the
//    same work (read the source, write a filler over the target, write the source over it,
//    compare), alternating in the same run: pressed on the built program (each release of
//    the mouse button to the window's last change), and sent to the window in this process.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "bench/goal_report.h"
#include "display/figures.h"
#include "engine/buffers.h"
#include "engine/jobs.h"
#include "os2.h"
#include "shell/main_window.h"
#include "shell/settings.h"
#include "shell/startup.h"
#include "tests/support/e2e_session.h"

// Last: Xlib's macros would otherwise rename the names above.
#include <X11/extensions/XTest.h>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

int Run(const std::vector<std::string> &argv) {
  pid_t pid = fork();
  if (pid == 0) {
    int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    dup2(null, 2);
    std::vector<char *> args;
    for (const std::string &a : argv) args.push_back(const_cast<char *>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A FAT diskette of kib kilobytes with a few files of random content, made by mtools.
bool MakeDiskette(const fs::path &image, int kib, const fs::path &scratch) {
  fs::remove(image);
  setenv("MTOOLS_SKIP_CHECK", "1", 1);
  if (Run({"mformat", "-i", image.string(), "-C", "-f", std::to_string(kib), "::"}) != 0) return false;
  std::mt19937 random(kib);
  for (int f = 0; f < 3; f++) {
    fs::path file = scratch / ("FILE" + std::to_string(f) + ".BIN");
    std::vector<char> content(kib * 1024 / 5);
    for (char &c : content) c = (char)random();
    std::ofstream(file, std::ios::binary).write(content.data(), content.size());
    if (Run({"mcopy", "-i", image.string(), file.string(), "::"}) != 0) return false;
    fs::remove(file);
  }
  return true;
}

// A scratch folder, removed with what it holds.
struct Scratch {
  Scratch() {
    char pattern[] = "/tmp/zarvix-program-bench-XXXXXX";
    dir = mkdtemp(pattern);
  }
  ~Scratch() { fs::remove_all(dir); }
  const fs::path &path() const { return dir; }
  fs::path dir;
};

fs::path ProgramPath() { return fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "zarvix"; }

// ---- Process start to the first painted frame ------------------------------------------

// The built program on the bench's display, with the drives and profile of its folder.
bool StartProgram(e2e::Process &zarvix, e2e::Desktop &desktop, const fs::path &folder,
                  const fs::path &config) {
  return zarvix.Start({ProgramPath().string()},
                      {{"DISPLAY", desktop.display()},
                       {"ZARVIX_DRIVER", "x11"},
                       {"ZARVIX_SCALE", "1"},
                       {"XDG_CONFIG_HOME", config.string()},
                       {"ZARVIX_DRIVE_A", (folder / "A.img").string()},
                       {"ZARVIX_DRIVE_B", (folder / "B.img").string()}},
                      (folder / "zarvix.log").string());
}

// The first frame is complete when the window, mapped at its size, shows its last change
// before 300 ms without any: the time of that last change counts.
double FirstFrameMs(e2e::Desktop &desktop, const e2e::DialogLayout &main, const fs::path &folder, int run) {
  fs::path config = folder / ("config" + std::to_string(run));
  e2e::Process zarvix;
  Clock::time_point start = Clock::now();
  if (!StartProgram(zarvix, desktop, folder, config)) return -1;
  std::optional<Window> window;
  std::vector<std::uint32_t> last;
  double lastChangeMs = -1;
  bool still = e2e::WaitFor(
      [&] {
        if (!window) {
          auto list = desktop.ClientsNamed("Zarvix");
          if (list.empty()) return false;
          window = list[0];
        }
        e2e::ScreenRect place = desktop.Geometry(*window);
        if (place.width != main.width() || !desktop.Viewable(*window)) return false;
        std::vector<std::uint32_t> pels = desktop.Pels(place);
        double now = MsSince(start);
        if (pels != last) {
          last = std::move(pels);
          lastChangeMs = now;
          return false;
        }
        return now - lastChangeMs > 300;
      },
      20);
  zarvix.Kill();
  return still ? lastChangeMs : -1;
}

// ---- In this process, on the x11 driver: the panel's lag and the copy ------------------

struct LoopFigures {
  double maxLagMs = 0;
  double doneLagMs = 0;
};

// Handles messages until no worker holds a slot; for each worker message, how long after
// its post its handling (panel painted) ended.
LoopFigures RunJobLoop(HAB hab, ULONG doneMessage) {
  LoopFigures figures;
  QMSG qmsg;
  auto busy = [] {
    for (const WorkerSlot &slot : WorkerSlots)
      if (slot.threadId != 0) return true;
    return false;
  };
  while (busy() && WinGetMsg(hab, &qmsg, NULLHANDLE, 0, 0)) {
    WinDispatchMsg(hab, &qmsg);
    if (qmsg.msg < WM_JOB_FAILED || qmsg.msg > WM_WRITE_DONE) continue;
    ULONG now =
        (ULONG)std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch()).count();
    double lag = (double)(LONG)(now - qmsg.time);
    figures.maxLagMs = std::max(figures.maxLagMs, lag);
    if (qmsg.msg == doneMessage) figures.doneLagMs = lag;
  }
  return figures;
}

double DdAndCmpMs(const fs::path &source, const fs::path &target, int trackBytes, int tracks) {
  Clock::time_point start = Clock::now();
  std::string bs = "bs=" + std::to_string(trackBytes);
  std::string count = "count=" + std::to_string(tracks);
  Run({"dd", "if=" + source.string(), "of=/dev/null", bs});
  Run({"dd", "if=/dev/zero", "of=" + target.string(), bs, count, "oflag=dsync", "conv=notrunc"});
  Run({"dd", "if=" + source.string(), "of=" + target.string(), bs, "oflag=dsync", "conv=notrunc"});
  Run({"cmp", source.string(), target.string()});
  return MsSince(start);
}

// ---- The built program pressed with xdotool ---------------------------------------------

// The time from start of the last change of the rectangle from what it showed before
// (before start) until it stays still for quietMs; 0 when it never changed, -1 when it
// never settles.
double LastChangeMs(e2e::Desktop &desktop, const e2e::ScreenRect &r, std::vector<std::uint32_t> last,
                    Clock::time_point start, int quietMs, double seconds) {
  double lastChange = 0;
  bool still = e2e::WaitFor(
      [&] {
        std::vector<std::uint32_t> pels = desktop.Pels(r);
        double now = MsSince(start);
        if (pels != last) {
          last = std::move(pels);
          lastChange = now;
          return false;
        }
        return now - lastChange > quietMs;
      },
      seconds);
  return still ? lastChange : -1;
}

// Read, then Write with format and verify, pressed on the built program: each from its
// press to the last change of the window that it causes.
double PressedCopyMs(e2e::Desktop &desktop, const e2e::DialogLayout &main, const fs::path &folder) {
  fs::path config = folder / "config-pressed";
  setenv("XDG_CONFIG_HOME", config.c_str(), 1);
  AppSettingsRecord options = {};
  options.formatAlways = 1;
  options.verify = 1;
  AppSettings = options;
  SaveAppSettings();
  e2e::Process zarvix;
  if (!StartProgram(zarvix, desktop, folder, config)) return -1;
  std::optional<Window> window = desktop.WaitForClient("Zarvix", 20);
  if (!window) return -1;
  e2e::ScreenRect place = desktop.Geometry(*window);
  desktop.WaitStill(place, 300, 20);
  // The button goes down, the pressed look is let settle, and the clock starts as the
  // button comes up (the program acts on the release). Both through XTest on the bench's
  // own connection, so that the time is the program's alone: a press by an xdotool
  // process costs ~100 ms of its own before the clock could look.
  auto press = [&](ULONG id) {
    int x = 0, y = 0;
    main.Centre(place.x, place.y, id, &x, &y);
    desktop.Xdotool({"mousemove", "--sync", std::to_string(x), std::to_string(y)});
    XTestFakeButtonEvent(desktop.x(), 1, True, CurrentTime);
    XSync(desktop.x(), False);
    desktop.WaitStill(place, 100, 5);
    // Taken before the release: a job over before a first look after it still counts.
    std::vector<std::uint32_t> before = desktop.Pels(place);
    Clock::time_point start = Clock::now();
    XTestFakeButtonEvent(desktop.x(), 1, False, CurrentTime);
    XFlush(desktop.x());
    double last = LastChangeMs(desktop, place, std::move(before), start, 300, 60);
    if (last == 0) std::printf("program_bench: the window did not change after a press\n");
    return last;
  };
  press(ID_TARGET_B);
  double read = press(ID_READ);
  double write = press(ID_WRITE);
  bool same = Run({"cmp", "-s", (folder / "A.img").string(), (folder / "B.img").string()}) == 0;
  zarvix.Kill();
  if (!same) std::printf("program_bench: the pressed copy left a target that differs from the source\n");
  return read < 0 || write < 0 || !same ? -1 : read + write;
}

}  // namespace

int main() {
  Scratch folder;
  if (!fs::exists(ProgramPath())) {
    std::printf("program_bench: %s is not built\n", ProgramPath().c_str());
    return 1;
  }
  std::unique_ptr<e2e::DialogLayout> main;
  {
    e2e::HeadlessPm pm;
    main = std::make_unique<e2e::DialogLayout>(100);
  }
  e2e::Desktop desktop;
  std::string error = desktop.Start((folder.path() / "openbox.log").string());
  if (!error.empty() || !main->loaded()) {
    std::printf("program_bench: %s\n", error.empty() ? "no dialog 100" : error.c_str());
    return 1;
  }

  // Start to first frame, five runs.
  MakeDiskette(folder.path() / "A.img", 1440, folder.path());
  std::vector<double> frames;
  for (int run = 0; run < 5; run++) frames.push_back(FirstFrameMs(desktop, *main, folder.path(), run));
  std::printf("first frame (ms):");
  for (double f : frames) std::printf(" %.1f", f);
  std::printf("\n");
  bench::ReportLimitGoal("process start to first complete frame, Xvfb + openbox (median of 5)",
                         Median(frames), "ms", 150);

  // The copy pressed on the built program, against dd and cmp, alternating.
  if (!MakeDiskette(folder.path() / "A.img", 2880, folder.path())) return 1;
  std::vector<double> pressed, pressedBaselines;
  for (int run = 0; run < 3; run++) {
    std::ofstream(folder.path() / "B.img", std::ios::binary | std::ios::trunc);
    pressed.push_back(PressedCopyMs(desktop, *main, folder.path()));
    std::ofstream(folder.path() / "B.img", std::ios::binary | std::ios::trunc);
    pressedBaselines.push_back(
        DdAndCmpMs(folder.path() / "A.img", folder.path() / "B.img", 18 * 2 * 512, 160));
  }
  std::printf("copy pressed on the program (ms):");
  for (double c : pressed) std::printf(" %.1f", c);
  std::printf("; dd and cmp (ms):");
  for (double d : pressedBaselines) std::printf(" %.1f", d);
  std::printf("\n");
  bench::ReportRatioGoal(
      "2.88 MB copy pressed on the built program (Read, Write with format and verify) vs dd and cmp",
      Median(pressed), Median(pressedBaselines), "ms", 1.3);

  // The copy through the window, in this process on the x11 driver.
  fs::path a = folder.path() / "A.img", b = folder.path() / "B.img";
  if (!MakeDiskette(a, 2880, folder.path())) return 1;
  setenv("DISPLAY", desktop.display().c_str(), 1);
  setenv("ZARVIX_DRIVER", "x11", 1);
  setenv("ZARVIX_SCALE", "1", 1);
  setenv("ZARVIX_DRIVE_A", a.c_str(), 1);
  setenv("ZARVIX_DRIVE_B", b.c_str(), 1);
  setenv("XDG_CONFIG_HOME", (folder.path() / "config-copy").c_str(), 1);
  hab = WinInitialize(0);
  HMQ hmq = hab ? WinCreateMsgQueue(hab, 0) : NULLHANDLE;
  if (!hmq) {
    std::printf("program_bench: PM does not start on %s\n", desktop.display().c_str());
    return 1;
  }
  OpenMainWindow();
  WinSendMsg(hwndMain, WM_COMMAND, MPFROMSHORT(ID_TARGET_B), MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE));
  AppSettings.formatAlways = 1;
  AppSettings.verify = 1;
  std::vector<double> copies, baselines;
  LoopFigures worst;
  for (int run = 0; run < 3; run++) {
    std::ofstream(b, std::ios::binary | std::ios::trunc);  // a new, unformatted target
    Clock::time_point start = Clock::now();
    WinSendMsg(hwndMain, WM_COMMAND, MPFROMSHORT(ID_READ), MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE));
    RunJobLoop(hab, WM_READ_DONE);
    WinSendMsg(hwndMain, WM_COMMAND, MPFROMSHORT(ID_WRITE), MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE));
    LoopFigures write = RunJobLoop(hab, WM_WRITE_DONE);
    copies.push_back(MsSince(start));
    worst.maxLagMs = std::max(worst.maxLagMs, write.maxLagMs);
    worst.doneLagMs = std::max(worst.doneLagMs, write.doneLagMs);
    bool same = Run({"cmp", "-s", a.string(), b.string()}) == 0;
    if (!same) std::printf("program_bench: the target differs from the source after run %d\n", run);
    std::ofstream(b, std::ios::binary | std::ios::trunc);
    baselines.push_back(DdAndCmpMs(a, b, 18 * 2 * 512, 160));
  }
  CloseMainWindow(NULL);
  WinDestroyMsgQueue(hmq);
  WinTerminate(hab);

  std::printf("panel lag behind the worker: worst %.1f ms, at \"Done writing\" %.1f ms\n", worst.maxLagMs,
              worst.doneLagMs);
  bench::ReportLimitGoal("panel behind the worker, 2.88 MB write with format and verify (worst message)",
                         worst.maxLagMs, "ms", 50);
  std::printf("copy through the window (ms):");
  for (double c : copies) std::printf(" %.1f", c);
  std::printf("; dd and cmp (ms):");
  for (double d : baselines) std::printf(" %.1f", d);
  std::printf("\n");
  bench::ReportRatioGoal("2.88 MB copy through the window (read, format, write, verify) vs dd and cmp",
                         Median(copies), Median(baselines), "ms", 1.3);
  return 0;
}
