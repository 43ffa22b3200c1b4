// Diskette copies through the engine (a read, then writes that verify every track,
// formatting it first or not), its messages handled by the stand-in main window on the
// headless driver, against baselines of the same copy in the same process. The plain loop
// is the same copy with nothing in between: pread / pwrite / fdatasync of track size, each
// track formatted where the engine formats it and read back from the storage past the page
// cache, as the drive layer's verify must (O_DIRECT where the file system takes it, else
// synced and dropped from the cache first; bench/storage_readback.h). The same loop reading
// back from the page cache, what a verify cost before it had to reach the storage, is
// printed beside it for information, not as a goal. dd (track-sized synced writes)
// followed by cmp (which compares the two files through the page cache, and formats
// nothing) is the third baseline; both run without a shell. Each iteration runs the
// contenders in an order that turns, so that the load of a shared machine meets each
// alike. The cases: a 2.88 MB diskette on disk (the whole process's peak resident size
// measured meanwhile), a 160K one on tmpfs, where no disk time hides what a job costs
// beyond its tracks (its thread, open, checks and last message: half of what a copy of two
// jobs costs beyond the plain loop's), and one read followed by four writes.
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
#include "bench/storage_readback.h"
#include "engine/jobs.h"
#include "shell/settings.h"
#include "tests/support/job_window.h"

extern char **environ;

namespace {

// A diskette format and the folder its images are in.
struct Diskette {
  std::size_t trackBytes, tracks;
  std::string folder;
  std::size_t ImageBytes() const { return trackBytes * tracks; }
};
Diskette onDisk{18432, 160, ""};  // 2.88 MB in /tmp
Diskette onTmpfs{4096, 40, ""};   // 160K in /dev/shm

// The diskette of the benchmark that runs now; the drives point into its folder.
Diskette *disk = &onDisk;
std::string PathOf(const char *name) { return disk->folder + "/" + name; }

void UseDiskette(Diskette *d) {
  disk = d;
  setenv("ZARVIX_DRIVE_A", PathOf("A.img").c_str(), 1);
  setenv("ZARVIX_DRIVE_B", PathOf("B.img").c_str(), 1);
}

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
  std::mt19937 random(static_cast<unsigned>(disk->ImageBytes()));
  std::vector<char> track(disk->trackBytes);
  for (std::size_t t = 0; t < disk->tracks; t++) {
    for (char &b : track) b = static_cast<char>(random());
    if (t == 0) track[0] = static_cast<char>(0xF0);  // the size alone gives the geometry
    source.write(track.data(), static_cast<std::streamsize>(track.size()));
  }
  return static_cast<bool>(source.flush());
}

bool StartPm() {
  setenv("ZARVIX_DRIVER", "headless", 1);
  hab = WinInitialize(0);
  if (hab == NULLHANDLE || WinCreateMsgQueue(hab, 0) == NULLHANDLE) return false;
  for (WorkerSlot &slot : WorkerSlots) slot = WorkerSlot{0, NO_JOB, 0, 0};
  AppSettings.verify = 1;
  return jobwindow::CreateJobWindow(hab);
}

ULONG RunJob(ULONG kind, CHAR drive, USHORT formatOption) {
  return jobwindow::RunJob(hab, kind, drive, formatOption);
}

double Now() {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Where each copy spends its time: the read of the source, the write of the target.
struct Phases {
  double read = 0, write = 0;
};

bool EngineCopy(USHORT formatOption, int writes, Phases *phases) {
  double start = Now();
  if (RunJob(JOB_READING, 'A', 0) != WM_READ_DONE) return false;
  double read = Now();
  bool ok = true;
  for (int w = 0; ok && w < writes; ++w) ok = RunJob(JOB_WRITING, 'B', formatOption) == WM_WRITE_DONE;
  *phases = {read - start, Now() - read};
  return ok;
}

// Formatting a track, the least that the engine's format must do: the track written
// with the filler, read back and compared.
bool PlainFormat(int out, std::size_t t, const std::uint8_t *filler, std::uint8_t *back) {
  std::size_t n = disk->trackBytes;
  off_t at = off_t(t * n);
  return pwrite(out, filler, n, at) == ssize_t(n) && pread(out, back, n, at) == ssize_t(n) &&
         std::memcmp(back, filler, n) == 0;
}

// The same copy with nothing in between: read every track, then, for each write,
// (formatting it first when the engine does) write each track, sync it and read it back,
// from the storage (pastCache) or from the page cache. Its buffers are mapped and
// unmapped, so that none of them stays resident for the engine's memory figure.
bool PlainCopy(bool format, int writes, bool pastCache, Phases *phases) {
  double start = Now();
  const std::size_t n = disk->trackBytes, image = disk->ImageBytes(), mapped = image + 2 * n;
  void *memory = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (memory == MAP_FAILED) return false;
  auto *bytes = static_cast<std::uint8_t *>(memory), *back = bytes + image, *filler = back + n;
  std::memset(filler, 0xF6, n);  // what a freshly formatted sector holds
  int in = open(PathOf("A.img").c_str(), O_RDONLY);
  bool ok = in >= 0;
  for (std::size_t t = 0; ok && t < disk->tracks; ++t)
    ok = pread(in, bytes + t * n, n, off_t(t * n)) == ssize_t(n);
  if (in >= 0) close(in);
  double read = Now();
  bench::StorageReadback storage;
  for (int w = 0; ok && w < writes; ++w) {
    int out = open(PathOf("B.img").c_str(), O_RDWR);
    ok = out >= 0 && (!pastCache || storage.Open(PathOf("B.img").c_str()));
    for (std::size_t t = 0; ok && t < disk->tracks; ++t) {
      const std::uint8_t *track = bytes + t * n;
      off_t at = off_t(t * n);
      ok = (!format || PlainFormat(out, t, filler, back)) && pwrite(out, track, n, at) == ssize_t(n) &&
           fdatasync(out) == 0 &&
           (pastCache ? storage.Read(out, back, n, at) : pread(out, back, n, at) == ssize_t(n)) &&
           std::memcmp(back, track, n) == 0;
    }
    storage.Close();
    if (out >= 0) close(out);
  }
  munmap(memory, mapped);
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
  std::vector<std::string> dd{"dd",
                              "if=" + PathOf("A.img"),
                              "of=" + PathOf("B.img"),
                              "bs=" + std::to_string(disk->trackBytes),
                              "oflag=dsync",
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
    std::vector<char> track(disk->trackBytes, 0x5A);
    for (std::size_t t = 0; t < disk->tracks; t++) {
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
  std::vector<double> engine, plain, cached, dd;
  std::vector<double> engineRead, engineWrite, plainRead, plainWrite;
  std::vector<double> engineOverPlain;  // each iteration's engine less its plain loop
};

// The highest peak of any of the engine's 2.88 MB copies in the process, both cases.
long peakKb = 0;

// kCached: the plain loop reading back from the page cache, for information.
enum Contender { kEngine, kPlain, kCached, kDd };

// Runs the contenders in turns for every iteration, a copy of one read and `writes` writes
// each (dd and cmp only when withDd, for one write); false after a skip.
bool RunCopies(benchmark::State &state, USHORT option, int writes, bool withDd, bool measurePeak,
               Figures *f) {
  static bool started = StartPm();
  if (!started) {
    state.SkipWithError("the headless driver did not start");
    return false;
  }
  bool overwrite = option == FORMAT_NEVER;
  int contenders = withDd ? 4 : 3, first = 0;
  for (auto _ : state) {
    double engineMs = 0, plainMs = 0;
    for (int turn = 0; turn < contenders; ++turn) {
      Contender who = static_cast<Contender>((first + turn) % contenders);
      if (!PrepareTarget(overwrite)) {
        state.SkipWithError("the target could not be prepared");
        return false;
      }
      bool peak = measurePeak && who == kEngine && ResetPeak();
      auto begin = std::chrono::steady_clock::now();
      Phases phases;
      bool ok = who == kEngine ? EngineCopy(option, writes, &phases)
                : who == kDd   ? DdAndCmp(overwrite)
                               : PlainCopy(!overwrite, writes, who == kPlain, &phases);
      double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
      if (!ok) {
        state.SkipWithError(who == kEngine ? "the engine's copy failed"
                            : who == kDd   ? "dd or cmp failed"
                                           : "the plain loop failed");
        return false;
      }
      (who == kEngine   ? f->engine
       : who == kPlain  ? f->plain
       : who == kCached ? f->cached
                        : f->dd)
          .push_back(ms);
      if (who == kEngine) engineMs = ms;
      if (who == kPlain) plainMs = ms;
      if (who == kEngine || who == kPlain) {
        (who == kEngine ? f->engineRead : f->plainRead).push_back(phases.read);
        (who == kEngine ? f->engineWrite : f->plainWrite).push_back(phases.write);
      }
      if (who == kEngine) state.SetIterationTime(ms / 1000);
      if (peak) peakKb = std::max(peakKb, VmHwmKilobytes());
    }
    f->engineOverPlain.push_back(engineMs - plainMs);
    first = (first + 1) % contenders;
  }
  state.counters["plain_ms"] = Median(f->plain);
  state.counters["plain_cached_ms"] = Median(f->cached);
  state.counters["engine_read_ms"] = Median(f->engineRead);
  state.counters["engine_write_ms"] = Median(f->engineWrite);
  state.counters["plain_read_ms"] = Median(f->plainRead);
  state.counters["plain_write_ms"] = Median(f->plainWrite);
  if (withDd) state.counters["dd_cmp_ms"] = Median(f->dd);
  return true;
}

// The old baseline, the plain loop reading back from the page cache: what reading the
// storage costs every copy that verifies (information, not a goal).
void ReportCachedBaseline(const char *name, const Figures &f) {
  double engine = Median(f.engine), plain = Median(f.plain), cached = Median(f.cached);
  std::printf(
      "information: %s: plain loop reading back from the page cache %.3f ms; engine / it %.3f,"
      " plain loop past the cache / it %.3f\n",
      name, cached, cached > 0 ? engine / cached : 0, cached > 0 ? plain / cached : 0);
  std::fflush(stdout);
}

void BM_CopyOf288MDiskette(benchmark::State &state) {
  UseDiskette(&onDisk);
  USHORT option = static_cast<USHORT>(state.range(0));
  Figures f;
  if (!RunCopies(state, option, 1, true, true, &f)) return;
  double engine = Median(f.engine), plain = Median(f.plain), dd = Median(f.dd);
  state.counters["resident_after_MB"] = StatusKilobytes("VmRSS:") / 1024.0;  // PM up, no copy running
  ReportCachedBaseline(option == FORMAT_ALWAYS ? "2.88 MB with format" : "2.88 MB onto a formatted target",
                       f);
  if (option == FORMAT_ALWAYS) {
    bench::ReportRatioGoal("engine copy with format, verify vs plain loop, 2.88 MB on disk (median)", engine,
                           plain, "ms", 1.05);
    bench::ReportRatioGoal("engine copy with format, verify vs dd + cmp (median)", engine, dd, "ms", 1.2);
  } else {
    bench::ReportRatioGoal("engine copy onto a formatted target vs plain loop (median)", engine, plain, "ms",
                           1.05);
    bench::ReportRatioGoal("engine copy onto a formatted target vs dd notrunc + cmp (median)", engine, dd,
                           "ms", 1.2);
    // The last case: the peak of every copy of both.
    double limitMb = (onDisk.ImageBytes() + 8.0 * 1048576) / 1048576;
    bench::ReportLimitGoal("peak RSS of the process during the engine's copies (2.88 MB image)",
                           peakKb / 1024.0, "MB", limitMb);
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

// 160K on tmpfs: with format and verify, the whole copy against the plain loop; onto a
// formatted target, what each of the copy's two jobs costs beyond the plain loop's work.
void BM_CopyOf160KOnTmpfs(benchmark::State &state) {
  UseDiskette(&onTmpfs);
  USHORT option = static_cast<USHORT>(state.range(0));
  Figures f;
  if (!RunCopies(state, option, 1, false, false, &f)) return;
  ReportCachedBaseline(
      option == FORMAT_ALWAYS ? "160K with format, tmpfs" : "160K onto a formatted target, tmpfs", f);
  if (option == FORMAT_ALWAYS) {
    bench::ReportRatioGoal("engine copy 160K with format, verify vs plain loop, tmpfs (median)",
                           Median(f.engine), Median(f.plain), "ms", 2.0);
  } else {
    double perJob = Median(f.engineOverPlain) / 2;
    state.counters["per_job_ms"] = perJob;
    bench::ReportLimitGoal("fixed cost of a job (thread, open, checks, last message), 160K on tmpfs (median)",
                           perJob, "ms", 0.2);
  }
}
BENCHMARK(BM_CopyOf160KOnTmpfs)
    ->ArgName("format")
    ->Arg(FORMAT_ALWAYS)
    ->Arg(FORMAT_NEVER)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(200);

// One diskette copied onto four: a read, then four writes with format and verify.
void BM_ReadThenFourWrites(benchmark::State &state) {
  UseDiskette(&onDisk);
  Figures f;
  if (!RunCopies(state, FORMAT_ALWAYS, 4, false, false, &f)) return;
  double engine = Median(f.engine), plain = Median(f.plain);
  ReportCachedBaseline("one read and four writes", f);
  std::printf(
      "one read and four writes with format and verify, 2.88 MB on disk: engine %.1f ms, plain loop %.1f ms,"
      " ratio %.3f\n",
      engine, plain, plain > 0 ? engine / plain : 0);
}
BENCHMARK(BM_ReadThenFourWrites)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char **argv) {
  char onDiskPattern[] = "/tmp/zarvix-bench-XXXXXX", onTmpfsPattern[] = "/dev/shm/zarvix-bench-XXXXXX";
  const char *madeOnDisk = mkdtemp(onDiskPattern), *madeOnTmpfs = mkdtemp(onTmpfsPattern);
  if (!madeOnDisk || !madeOnTmpfs) {
    std::perror("engine_copy_bench: cannot make a temporary folder");
    return 1;
  }
  onDisk.folder = madeOnDisk;
  onTmpfs.folder = madeOnTmpfs;
  int rc = 0;
  bool written = true;
  for (Diskette *d : {&onDisk, &onTmpfs}) {
    UseDiskette(d);
    written = written && WriteSource();
  }
  if (written) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
  } else {
    std::fprintf(stderr, "engine_copy_bench: cannot write the source images in %s and %s\n", madeOnDisk,
                 madeOnTmpfs);
    rc = 1;
  }
  std::error_code ignored;
  std::filesystem::remove_all(onDisk.folder, ignored);
  std::filesystem::remove_all(onTmpfs.folder, ignored);
  return rc;
}
