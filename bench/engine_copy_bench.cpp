// A whole 2.88 MB diskette copy through the engine (read, then a write that formats and
// verifies every track), its messages handled by a headless main loop, against dd doing
// the same copy in track-sized synced blocks followed by cmp. Reports both times, their
// ratio, and the peak memory above the process's idle size (VmHWM of /proc/self/status).
// The second case writes onto an already formatted target, without the format step.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "engine/jobs.h"
#include "shell/settings.h"

namespace {

std::string dir;
bool jobOver = false;
ULONG lastMessage = 0;

MRESULT EXPENTRY BenchMainProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_JOB_PROGRESS:
      return 0;
    case WM_READ_DONE:
    case WM_WRITE_DONE:
    case WM_JOB_FAILED:
      lastMessage = msg;
      ReleaseWorkerSlot(LONGFROMMP(mp1));
      jobOver = true;
      return 0;
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

long VmHwmKilobytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  return -1;
}

bool Start() {
  char pattern[] = "/tmp/zarvix-bench-XXXXXX";
  dir = mkdtemp(pattern);
  setenv("ZARVIX_DRIVER", "headless", 1);
  setenv("ZARVIX_DRIVE_A", (dir + "/A.img").c_str(), 1);
  setenv("ZARVIX_DRIVE_B", (dir + "/B.img").c_str(), 1);
  hab = WinInitialize(0);
  if (hab == NULLHANDLE || WinCreateMsgQueue(hab, 0) == NULLHANDLE) return false;
  WinRegisterClass(hab, "BenchMain", BenchMainProc, 0, 0);
  hwndMain = WinCreateWindow(HWND_DESKTOP, "BenchMain", "", 0, 0, 0, 10, 10, NULLHANDLE, HWND_TOP,
                             100, nullptr, nullptr);
  for (WorkerSlot &slot : WorkerSlots) slot = WorkerSlot{0, NO_JOB, 0, 0};
  // A 2.88 MB source of random bytes, whose size gives the geometry; written a track at
  // a time so that the idle size does not include it.
  std::ofstream source(dir + "/A.img", std::ios::binary);
  std::mt19937 random(2880);
  std::vector<char> track(18432);
  for (int t = 0; t < 160; t++) {
    for (char &b : track) b = (char)random();
    if (t == 0) track[0] = (char)0xF0;
    source.write(track.data(), track.size());
  }
  return hwndMain != NULLHANDLE;
}

ULONG RunJob(ULONG kind, CHAR drive, USHORT formatOption) {
  jobOver = false;
  lastMessage = 0;
  StartJob(kind, drive, formatOption, 0);
  QMSG qmsg;
  while (!jobOver && WinGetMsg(hab, &qmsg, NULLHANDLE, 0, 0)) WinDispatchMsg(hab, &qmsg);
  return lastMessage;
}

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

void BM_CopyOf288MDiskette(benchmark::State &state) {
  static bool started = Start();
  if (!started) {
    state.SkipWithError("the headless driver did not start");
    return;
  }
  long idle = VmHwmKilobytes();
  AppSettings.verify = 1;
  double engineTotal = 0, ddTotal = 0;
  USHORT option = (USHORT)state.range(0);
  for (auto _ : state) {
    // A blank target to format, or a diskette of the same format to write straight onto.
    if (option == FORMAT_ALWAYS)
      std::ofstream(dir + "/B.img", std::ios::trunc);
    else
      std::filesystem::copy_file(dir + "/A.img", dir + "/B.img",
                                 std::filesystem::copy_options::overwrite_existing);
    auto begin = std::chrono::steady_clock::now();
    ULONG read = RunJob(JOB_READING, 'A', 0);
    ULONG written = RunJob(JOB_WRITING, 'B', option);
    double engine = Seconds(begin);
    if (read != WM_READ_DONE || written != WM_WRITE_DONE) {
      state.SkipWithError("the engine's copy failed");
      return;
    }
    begin = std::chrono::steady_clock::now();
    std::string dd = "dd if=" + dir + "/A.img of=" + dir + "/C.img bs=18432 oflag=dsync status=none && cmp " +
                     dir + "/A.img " + dir + "/C.img";
    if (std::system(dd.c_str()) != 0) {
      state.SkipWithError("dd or cmp failed");
      return;
    }
    double ddSeconds = Seconds(begin);
    state.SetIterationTime(engine);
    engineTotal += engine;
    ddTotal += ddSeconds;
  }
  state.counters["engine_ms"] = benchmark::Counter(engineTotal * 1000 / state.iterations());
  state.counters["dd_cmp_ms"] = benchmark::Counter(ddTotal * 1000 / state.iterations());
  state.counters["ratio"] = benchmark::Counter(engineTotal / ddTotal);
  state.counters["peak_above_idle_MB"] = benchmark::Counter((VmHwmKilobytes() - idle) / 1024.0);
  state.counters["limit_MB"] = benchmark::Counter((2949120 + 4 * 1048576) / 1048576.0);
}
// With formatting (the goal's case) and, for comparison, straight onto a formatted target.
BENCHMARK(BM_CopyOf288MDiskette)
    ->ArgName("format")
    ->Arg(FORMAT_ALWAYS)
    ->Arg(FORMAT_NEVER)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

}  // namespace

BENCHMARK_MAIN();
