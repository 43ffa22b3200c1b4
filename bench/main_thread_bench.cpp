// The main thread's CPU as the program runs, read from the thread's own CPU clock, on the
// x11 driver (a private Xvfb, the program's own mode with its deferred puts) and on the
// headless driver, each in a process of its own:
//  - for a whole 2.88 MB copy through the real main window: Read, then Write with format
//    and verify, from the command to the release of the write's slot;
//  - per progress message: the states that the worker of such a write went through, one
//    progress message each, replayed in order and at the pace they came through the real
//    main window (ShowJobStatus, the panel and button 510 repainted) by a thread that posts
//    each once the main thread has handled the one before.
//    A message's figure is the main thread's CPU from its arrival to the next one's, so it
//    counts what the wait in between does (the deferred put sent, the X events read).
#include <pthread.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "bench/goal_report.h"
#include "display/display_state.h"
#include "display/panel.h"
#include "engine/jobs.h"
#include "os2.h"
#include "shell/main_window.h"
#include "shell/settings.h"
#include "shell/startup.h"
#include "tests/support/x11_xvfb.h"

extern char **environ;

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kTrackBytes = 18432, kTracks = 160;
constexpr ULONG WM_REPLAY_OVER = WM_USER + 77;

double ThreadCpuUs() {
  timespec t;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return t.tv_sec * 1e6 + t.tv_nsec / 1e3;
}

// How often the main thread has slept so far: each wait that blocked is one voluntary switch.
long ThreadSleeps() {
  rusage usage;
  getrusage(RUSAGE_THREAD, &usage);
  return usage.ru_nvcsw;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

double Percentile(std::vector<double> v, double p) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[std::min(v.size() - 1, std::size_t(p * v.size()))];
}

// What the panel shows of a job, as the main thread read it at one progress message.
struct JobState {
  ULONG state;
  USHORT progress, head, tracksDone, cylinder;
  double atUs;  // when the message came, from the job's first one
};

double NowUs() {
  return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

bool WriteSource(const fs::path &path) {
  std::ofstream source(path, std::ios::binary);
  std::mt19937 random(2880);
  std::vector<char> track(kTrackBytes);
  for (std::size_t t = 0; t < kTracks; t++) {
    for (char &b : track) b = static_cast<char>(random());
    if (t == 0) track[0] = static_cast<char>(0xF0);  // the size alone gives the geometry
    source.write(track.data(), static_cast<std::streamsize>(track.size()));
  }
  return static_cast<bool>(source.flush());
}

bool SameFiles(const fs::path &a, const fs::path &b) {
  std::ifstream x(a, std::ios::binary), y(b, std::ios::binary);
  return std::vector<char>(std::istreambuf_iterator<char>(x), {}) ==
         std::vector<char>(std::istreambuf_iterator<char>(y), {});
}

BOOL AnyWorker() {
  for (const WorkerSlot &slot : WorkerSlots)
    if (slot.threadId != 0) return TRUE;
  return FALSE;
}

// The program's loop while a job runs, noting the job's state at each progress message.
void RunJobLoop(std::vector<JobState> *states) {
  QMSG qmsg;
  double first = -1;
  while (AnyWorker() && WinGetMsg(hab, &qmsg, NULLHANDLE, 0, 0)) {
    if (states && qmsg.msg == WM_JOB_PROGRESS) {
      const CopyJob &job = JobTable[WorkerSlots[LONGFROMMP(qmsg.mp1)].jobIndex];
      double now = NowUs();
      if (first < 0) first = now;
      states->push_back({ReadShared(job.state), ReadShared(job.progress), ReadShared(job.head),
                         ReadShared(job.tracksDone), ReadShared(job.cylinder), now - first});
    }
    WinDispatchMsg(hab, &qmsg);
  }
}

void Command(USHORT id) {
  WinSendMsg(hwndMain, WM_COMMAND, MPFROMSHORT(id), MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE));
}

// The replay's poster: each state in turn, at the time the worker posted it, and never
// before the main thread has handled the one before.
void PostStates(const std::vector<JobState> &states, const std::atomic<std::size_t> &handled) {
  double start = NowUs();
  for (std::size_t i = 0; i < states.size(); ++i) {
    while (handled.load() < i) std::this_thread::sleep_for(std::chrono::microseconds(20));
    double wait = start + states[i].atUs - NowUs();
    if (wait > 0) std::this_thread::sleep_for(std::chrono::duration<double, std::micro>(wait));
    CopyJob &job = JobTable[0];
    WriteShared(job.state, states[i].state);
    WriteShared(job.progress, states[i].progress);
    WriteShared(job.head, states[i].head);
    WriteShared(job.tracksDone, states[i].tracksDone);
    WriteShared(job.cylinder, states[i].cylinder);
    WinPostMsg(hwndMain, WM_JOB_PROGRESS, MPFROMLONG(0), MPVOID);
  }
  while (handled.load() < states.size()) std::this_thread::sleep_for(std::chrono::microseconds(20));
  WinPostMsg(hwndMain, WM_REPLAY_OVER, MPVOID, MPVOID);
}

// The main thread's CPU per replayed progress message, one figure each, and the part of
// each spent handling the message (the rest went to the wait after it); sleeps counts the
// waits in which it blocked.
std::vector<double> Replay(const std::vector<JobState> &states, std::vector<double> *handling, long *sleeps) {
  WorkerSlots[0].jobIndex = 0;
  JobTable[0].drive = 'B';
  long sleepsBefore = ThreadSleeps();
  std::atomic<std::size_t> handled{0};
  std::vector<double> perMessage;
  std::thread poster(PostStates, std::cref(states), std::cref(handled));
  QMSG qmsg;
  double last = -1;
  while (WinGetMsg(hab, &qmsg, NULLHANDLE, 0, 0)) {
    if (qmsg.msg == WM_JOB_PROGRESS || qmsg.msg == WM_REPLAY_OVER) {
      double now = ThreadCpuUs();
      if (last >= 0) perMessage.push_back(now - last);
      last = now;
      if (qmsg.msg == WM_REPLAY_OVER) break;
      WinDispatchMsg(hab, &qmsg);
      handling->push_back(ThreadCpuUs() - now);
      handled.fetch_add(1);
      continue;
    }
    WinDispatchMsg(hab, &qmsg);
  }
  *sleeps += ThreadSleeps() - sleepsBefore;
  poster.join();
  WorkerSlots[0].jobIndex = NO_JOB;
  return perMessage;
}

// The main thread's CPU for one step of a progress message's handling, each time after the
// same pause as between the replay's messages (median of 640).
template <typename Step>
double StepCpuUs(Step step) {
  std::vector<double> cpu;
  for (int i = 0; i < 640; ++i) {
    std::this_thread::sleep_for(std::chrono::microseconds(200));
    double start = ThreadCpuUs();
    step();
    cpu.push_back(ThreadCpuUs() - start);
  }
  return Median(cpu);
}

// The least a wait between two messages can cost the main thread on this machine, with
// nothing of ours in it: a pause of the streaming poll's length that times out, and a wait
// that another thread's post ends about 50 us later (median of 640 each).
void PrintWaitFloor(const std::string &driver) {
  std::vector<double> pause, woken;
  for (int i = 0; i < 640; ++i) {
    double start = ThreadCpuUs();
    std::this_thread::sleep_for(std::chrono::microseconds(200));
    pause.push_back(ThreadCpuUs() - start);
  }
  std::atomic<int> posted{0};
  std::thread poster([&] {
    for (int i = 1; i <= 640; ++i) {
      std::this_thread::sleep_for(std::chrono::microseconds(50));
      posted.store(i);
      posted.notify_one();
      while (posted.load() != -i) std::this_thread::yield();
    }
  });
  for (int i = 1; i <= 640; ++i) {
    double start = ThreadCpuUs();
    for (int seen = posted.load(); seen != i; seen = posted.load()) posted.wait(seen);
    woken.push_back(ThreadCpuUs() - start);
    posted.store(-i);
  }
  poster.join();
  std::printf(
      "information: %s driver process: the main thread's CPU for a bare wait, no message in it (median, us): "
      "a 200 us pause %.1f; woken by another thread's post %.1f\n",
      driver.c_str(), Median(pause), Median(woken));
}

// Where a progress message's handling goes, step by step, in the real main window.
void PrintSteps(const std::string &driver) {
  WorkerSlots[0].jobIndex = 0;
  HWND button = WinWindowFromID(hwndMain, ID_OPTIONS);
  HPS hps = WinGetPS(hwndMain);
  double load = StepCpuUs([&] { GpiDeleteBitmap(GpiLoadBitmap(hps, NULLHANDLE, ID_OPTIONS, 50, 50)); });
  double buttonParams = StepCpuUs([&] {
    HBITMAP hbm = GpiLoadBitmap(hps, NULLHANDLE, ID_OPTIONS, 50, 50);
    BTNCDATA data = {};
    data.cb = sizeof data;
    data.hImage = hbm;
    WNDPARAMS params = {};
    params.fsStatus = WPM_CTLDATA;
    params.cbCtlData = sizeof data;
    params.pCtlData = &data;
    WinSendMsg(button, WM_SETWINDOWPARAMS, MPFROMP(&params), MPVOID);
    GpiDeleteBitmap(hbm);
  });
  double panel = StepCpuUs([] { WinInvalidateRect(hwndPanel, nullptr, FALSE); });
  double status = StepCpuUs([] { ShowJobStatus(0); });
  double message = StepCpuUs([] { WinSendMsg(hwndMain, WM_JOB_PROGRESS, MPFROMLONG(0), MPVOID); });
  WinReleasePS(hps);
  WorkerSlots[0].jobIndex = NO_JOB;
  std::printf(
      "%s driver, main-thread CPU a step (median, us): GpiLoadBitmap + GpiDeleteBitmap %.1f; button 510 "
      "repainted (its new control data) %.1f; panel repainted %.1f; ShowJobStatus %.1f; WM_JOB_PROGRESS to "
      "the main window %.1f\n",
      driver.c_str(), load, buttonParams, panel, status, message);
}

int Measure(const std::string &driver) {
  char pattern[] = "/tmp/zarvix-main-thread-XXXXXX";
  if (!mkdtemp(pattern)) return 1;
  fs::path folder = pattern;
  struct Cleanup {
    fs::path path;
    ~Cleanup() {
      std::error_code ignored;
      fs::remove_all(path, ignored);
    }
  } cleanup{folder};
  fs::path a = folder / "A.img", b = folder / "B.img";
  if (!WriteSource(a)) return 1;

  x11test::Xvfb server;
  if (driver == "x11") {
    if (server.Start() != x11test::StartResult::Started) {
      std::printf("main_thread_bench: Xvfb did not start\n");
      return 1;
    }
    setenv("DISPLAY", server.display().c_str(), 1);
  }
  setenv("ZARVIX_DRIVER", driver.c_str(), 1);
  setenv("ZARVIX_SCALE", "1", 1);
  setenv("ZARVIX_DRIVE_A", a.c_str(), 1);
  setenv("ZARVIX_DRIVE_B", b.c_str(), 1);
  setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);
  hab = WinInitialize(0);
  HMQ hmq = hab ? WinCreateMsgQueue(hab, 0) : NULLHANDLE;
  if (!hmq) {
    std::printf("main_thread_bench: PM does not start on the %s driver\n", driver.c_str());
    return 1;
  }
  OpenMainWindow();
  Command(ID_TARGET_B);
  AppSettings.formatAlways = 1;
  AppSettings.verify = 1;

  // Whole copies: Read, then Write with format and verify onto an unformatted target.
  std::vector<double> copies, copySleeps;
  std::vector<JobState> writeStates;
  bool allSame = true;
  for (int run = 0; run < 5; run++) {
    std::ofstream(b, std::ios::binary | std::ios::trunc);
    double start = ThreadCpuUs();
    long sleepsBefore = ThreadSleeps();
    Command(ID_READ);
    RunJobLoop(nullptr);
    Command(ID_WRITE);
    std::vector<JobState> states;
    RunJobLoop(&states);
    copies.push_back((ThreadCpuUs() - start) / 1000);
    copySleeps.push_back(double(ThreadSleeps() - sleepsBefore));
    if (run == 0) writeStates = std::move(states);
    allSame = allSame && SameFiles(a, b);
  }

  std::vector<double> perMessage, handling;
  long sleeps = 0;
  for (int run = 0; run < 3; run++) {
    std::vector<double> replay = Replay(writeStates, &handling, &sleeps);
    perMessage.insert(perMessage.end(), replay.begin(), replay.end());
  }
  PrintSteps(driver);
  PrintWaitFloor(driver);
  CloseMainWindow(NULL);
  WinDestroyMsgQueue(hmq);
  WinTerminate(hab);

  if (!allSame) std::printf("main_thread_bench: a copy left a target that differs from its source\n");
  std::printf("%s driver: main-thread CPU per copy (ms):", driver.c_str());
  for (double c : copies) std::printf(" %.1f", c);
  std::printf("; the main thread slept %.0f times a copy (median)", Median(copySleeps));
  std::printf(
      "\n%s driver: %zu progress messages a write; main-thread CPU per message: median %.1f us, "
      "90th percentile %.1f us; of which handling the message (median) %.1f us; the main thread slept %.2f "
      "times a message\n",
      driver.c_str(), writeStates.size(), Median(perMessage), Percentile(perMessage, 0.9), Median(handling),
      perMessage.empty() ? 0.0 : double(sleeps) / double(perMessage.size()));
  // The goals are the program's own mode's; the headless figures show what the driver adds.
  if (driver != "x11") return 0;
  bench::ReportLimitGoal("main-thread CPU per progress message, x11 driver (median)", Median(perMessage),
                         "us", 20);
  bench::ReportLimitGoal(
      "main-thread CPU, 2.88 MB Read + Write with format and verify through the window, "
      "x11 driver (median of 5)",
      allSame ? Median(copies) : 1e9, "ms", 20);
  return 0;
}

// Runs this program again for one driver, so that each has a PM of its own.
int RunFor(const char *self, const char *driver) {
  const char *argv[] = {self, "--driver", driver, nullptr};
  pid_t pid;
  if (posix_spawn(&pid, self, nullptr, nullptr, const_cast<char **>(argv), environ) != 0) return 1;
  int status = 0;
  while (waitpid(pid, &status, 0) < 0)
    if (errno != EINTR) return 1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

}  // namespace

int main(int argc, char **argv) {
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  if (argc == 3 && !std::strcmp(argv[1], "--driver")) return Measure(argv[2]);
  std::string self = fs::read_symlink("/proc/self/exe").string();
  int rc = RunFor(self.c_str(), "x11");
  return RunFor(self.c_str(), "headless") | rc;
}
