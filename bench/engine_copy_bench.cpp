// A whole 2.88 MB diskette copy through the engine (read, then a write that verifies every
// track, formatting it first or not), its messages handled by a headless main loop, against
// two baselines of the same copy in the same process: a plain pread / pwrite / fdatasync
// loop of track size that formats each track where the engine does and verifies each as it
// goes, and dd (track-sized synced writes) followed by cmp, both run without a shell. Each
// iteration runs all three in an order that turns, so that the load of a shared machine
// meets each alike. The memory goal is the whole process's peak resident size during the
// engine's copies against the image.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "bench/goal_report.h"
#include "engine/jobs.h"
#include "shell/settings.h"
#include "tests/support/job_window.h"

extern char **environ;

namespace {

constexpr std::size_t kTrackBytes = 18432, kTracks = 160, kImageBytes = kTrackBytes * kTracks;

std::string folder;
std::string PathOf(const char *name) { return folder + "/" + name; }

long StatusKilobytes(const char *field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind(field, 0) == 0) return std::strtol(line.c_str() + std::strlen(field), nullptr, 10);
  return -1;
}
long VmHwmKilobytes() { return StatusKilobytes("VmHWM:"); }

// Lowers the peak resident size to what is resident now, so that the next reading is the
// peak of what ran in between (Linux 4.0 and later).
bool ResetPeak() {
  std::ofstream refs("/proc/self/clear_refs");
  refs << "5";
  return static_cast<bool>(refs.flush());
}

bool WriteSource() {
  std::ofstream source(PathOf("A.img"), std::ios::binary);
  std::mt19937 random(2880);
  std::vector<char> track(kTrackBytes);
  for (std::size_t t = 0; t < kTracks; t++) {
    for (char &b : track) b = static_cast<char>(random());
    if (t == 0) track[0] = static_cast<char>(0xF0);  // the size alone gives the geometry
    source.write(track.data(), static_cast<std::streamsize>(track.size()));
  }
  return static_cast<bool>(source.flush());
}

bool StartPm() {
  setenv("ZARVIX_DRIVER", "headless", 1);
  setenv("ZARVIX_DRIVE_A", PathOf("A.img").c_str(), 1);
  setenv("ZARVIX_DRIVE_B", PathOf("B.img").c_str(), 1);
  hab = WinInitialize(0);
  if (hab == NULLHANDLE || WinCreateMsgQueue(hab, 0) == NULLHANDLE) return false;
  for (WorkerSlot &slot : WorkerSlots) slot = WorkerSlot{0, NO_JOB, 0, 0};
  AppSettings.verify = 1;
  return jobwindow::CreateJobWindow(hab);
}

ULONG RunJob(ULONG kind, CHAR drive, USHORT formatOption) { return jobwindow::RunJob(hab, kind, drive, formatOption); }

double Now() { return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

// Where each copy spends its time: the read of the source, the write of the target.
struct Phases {
  double read = 0, write = 0;
};

bool EngineCopy(USHORT formatOption, Phases *phases) {
  double start = Now();
  if (RunJob(JOB_READING, 'A', 0) != WM_READ_DONE) return false;
  double read = Now();
  bool ok = RunJob(JOB_WRITING, 'B', formatOption) == WM_WRITE_DONE;
  *phases = {read - start, Now() - read};
  return ok;
}

// Formatting a track, the least that the engine's format must do: the track written
// with the filler, read back and compared.
bool PlainFormat(int out, std::size_t t, const std::uint8_t *filler, std::uint8_t *back) {
  off_t at = off_t(t * kTrackBytes);
  return pwrite(out, filler, kTrackBytes, at) == ssize_t(kTrackBytes) &&
         pread(out, back, kTrackBytes, at) == ssize_t(kTrackBytes) && std::memcmp(back, filler, kTrackBytes) == 0;
}

// The same copy with nothing in between: read every track, then (formatting it first when
// the engine does) write each, sync it and read it back. Its buffers are mapped and
// unmapped, so that none of them stays resident for the engine's memory figure.
bool PlainCopy(bool format, Phases *phases) {
  double start = Now();
  constexpr std::size_t kMapped = kImageBytes + 2 * kTrackBytes;
  void *image = mmap(nullptr, kMapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (image == MAP_FAILED) return false;
  auto *bytes = static_cast<std::uint8_t *>(image), *back = bytes + kImageBytes, *filler = back + kTrackBytes;
  std::memset(filler, 0xF6, kTrackBytes);  // what a freshly formatted sector holds
  int in = open(PathOf("A.img").c_str(), O_RDONLY), out = open(PathOf("B.img").c_str(), O_RDWR);
  bool ok = in >= 0 && out >= 0;
  for (std::size_t t = 0; ok && t < kTracks; ++t)
    ok = pread(in, bytes + t * kTrackBytes, kTrackBytes, off_t(t * kTrackBytes)) == ssize_t(kTrackBytes);
  double read = Now();
  for (std::size_t t = 0; ok && t < kTracks; ++t) {
    const std::uint8_t *track = bytes + t * kTrackBytes;
    ok = (!format || PlainFormat(out, t, filler, back)) &&
         pwrite(out, track, kTrackBytes, off_t(t * kTrackBytes)) == ssize_t(kTrackBytes) && fdatasync(out) == 0 &&
         pread(out, back, kTrackBytes, off_t(t * kTrackBytes)) == ssize_t(kTrackBytes) &&
         std::memcmp(back, track, kTrackBytes) == 0;
  }
  if (in >= 0) close(in);
  if (out >= 0) close(out);
  munmap(image, kMapped);
  *phases = {read - start, Now() - read};
  return ok;
}

// Runs a program (looked up on PATH) with no shell between; true when it exits with 0.
bool Run(std::vector<std::string> argv) {
  std::vector<char *> args;
  for (std::string &a : argv) args.push_back(a.data());
  args.push_back(nullptr);
  pid_t pid;
  if (posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) return false;
  int status = 0;
  while (waitpid(pid, &status, 0) < 0)
    if (errno != EINTR) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// dd's writes overwrite the target in place when it holds a diskette already, as the
// engine's do; onto an empty target both allocate as they go.
bool DdAndCmp(bool overwrite) {
  std::vector<std::string> dd{"dd", "if=" + PathOf("A.img"), "of=" + PathOf("B.img"), "bs=18432", "oflag=dsync",
                              "status=none"};
  if (overwrite) dd.push_back("conv=notrunc");
  return Run(dd) && Run({"cmp", "-s", PathOf("A.img"), PathOf("B.img")});
}

// The target before each copy: an empty file (an unformatted diskette) or a formatted one
// of the same format, holding other data.
bool PrepareTarget(bool formatted) {
  std::ofstream target(PathOf("B.img"), std::ios::binary | std::ios::trunc);
  if (formatted) {
    // A track at a time, so that no image-sized buffer of the benchmark's own stays
    // resident in the process whose peak is measured.
    std::vector<char> track(kTrackBytes, 0x5A);
    for (std::size_t t = 0; t < kTracks; t++) {
      track[0] = static_cast<char>(t == 0 ? 0xF0 : 0x5A);
      target.write(track.data(), static_cast<std::streamsize>(track.size()));
    }
  }
  return static_cast<bool>(target.flush());
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

struct Figures {
  std::vector<double> engine, plain, dd;
  std::vector<double> engineRead, engineWrite, plainRead, plainWrite;
};

// The highest peak of any of the engine's copies in the process, both cases.
long peakKb = 0;

enum Contender { kEngine, kPlain, kDd };

void BM_CopyOf288MDiskette(benchmark::State &state) {
  static bool started = StartPm();
  if (!started) {
    state.SkipWithError("the headless driver did not start");
    return;
  }
  USHORT option = static_cast<USHORT>(state.range(0));
  bool overwrite = option == FORMAT_NEVER;
  Figures f;
  int first = 0;
  for (auto _ : state) {
    for (int turn = 0; turn < 3; ++turn) {
      Contender who = static_cast<Contender>((first + turn) % 3);
      if (!PrepareTarget(overwrite)) {
        state.SkipWithError("the target could not be prepared");
        return;
      }
      bool measurePeak = who == kEngine && ResetPeak();
      auto begin = std::chrono::steady_clock::now();
      Phases phases;
      bool ok = who == kEngine  ? EngineCopy(option, &phases)
                : who == kPlain ? PlainCopy(!overwrite, &phases)
                                : DdAndCmp(overwrite);
      double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
      if (!ok) {
        state.SkipWithError(who == kEngine ? "the engine's copy failed" : who == kPlain ? "the plain loop failed"
                                                                                        : "dd or cmp failed");
        return;
      }
      (who == kEngine ? f.engine : who == kPlain ? f.plain : f.dd).push_back(ms);
      if (who != kDd) {
        (who == kEngine ? f.engineRead : f.plainRead).push_back(phases.read);
        (who == kEngine ? f.engineWrite : f.plainWrite).push_back(phases.write);
      }
      if (who == kEngine) state.SetIterationTime(ms / 1000);
      if (measurePeak) peakKb = std::max(peakKb, VmHwmKilobytes());
    }
    first = (first + 1) % 3;
  }
  double engine = Median(f.engine), plain = Median(f.plain), dd = Median(f.dd);
  state.counters["resident_after_MB"] = StatusKilobytes("VmRSS:") / 1024.0;  // PM up, no copy running
  state.counters["plain_ms"] = plain;
  state.counters["dd_cmp_ms"] = dd;
  state.counters["engine_read_ms"] = Median(f.engineRead);
  state.counters["engine_write_ms"] = Median(f.engineWrite);
  state.counters["plain_read_ms"] = Median(f.plainRead);
  state.counters["plain_write_ms"] = Median(f.plainWrite);
  if (option == FORMAT_ALWAYS) {
    bench::ReportRatioGoal("engine copy with format, verify vs plain loop (median)", engine, plain, "ms", 1.05);
    bench::ReportRatioGoal("engine copy with format, verify vs dd + cmp (median)", engine, dd, "ms", 1.2);
  } else {
    bench::ReportRatioGoal("engine copy onto a formatted target vs plain loop (median)", engine, plain, "ms", 1.05);
    bench::ReportRatioGoal("engine copy onto a formatted target vs dd notrunc + cmp (median)", engine, dd, "ms", 1.2);
    // The last case: the peak of every copy of both.
    double limitMb = (kImageBytes + 8.0 * 1048576) / 1048576;
    bench::ReportLimitGoal("peak RSS of the process during the engine's copies (2.88 MB image)", peakKb / 1024.0,
                           "MB", limitMb);
  }
}
// With formatting (the goal's case) and straight onto a formatted target.
BENCHMARK(BM_CopyOf288MDiskette)
    ->ArgName("format")
    ->Arg(FORMAT_ALWAYS)
    ->Arg(FORMAT_NEVER)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(15);

}  // namespace

int main(int argc, char **argv) {
  char pattern[] = "/tmp/zarvix-bench-XXXXXX";
  const char *made = mkdtemp(pattern);
  if (!made) {
    std::perror("engine_copy_bench: cannot make a temporary folder");
    return 1;
  }
  folder = made;
  int rc = 0;
  if (WriteSource()) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
  } else {
    std::fprintf(stderr, "engine_copy_bench: cannot write the source image in %s\n", made);
    rc = 1;
  }
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
  return rc;
}
