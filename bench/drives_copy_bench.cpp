// Copies a 1.44 MB and a 2.88 MB diskette image from drive A: to drive B: the way the
// program does (DosDevIOCtl, a track at a time, written through, with and without verify)
// and the same copy by a plain loop of pread / pwrite + fdatasync per track on the same
// files, then reports the drive calls' time against the plain loop's (goal: within 1.10).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "bench/goal_report.h"
#include "os2.h"

namespace {

struct Shape {
  unsigned kib, sectors, tracks;
};
constexpr Shape kShapes[] = {{1440, 18, 160}, {2880, 36, 160}};

std::string folder;

std::string ImagePath(char letter) { return folder + "/" + letter + ".img"; }

void MakeImages(const Shape &s) {
  std::vector<char> bytes(std::size_t(s.kib) * 1024);
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = char(i * 7 + (i >> 9));
  for (char letter : {'A', 'B'}) {
    std::FILE *f = std::fopen(ImagePath(letter).c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
}

APIRET Disk(HFILE h, ULONG function, void *parms, void *data, ULONG bytes) {
  ULONG parmLen = 13, dataLen = bytes;
  return DosDevIOCtl(h, IOCTL_DISK, function, parms, 13, &parmLen, data, bytes, &dataLen);
}

// The read job and the write job, as the program runs them.
bool IoctlCopy(const Shape &s, bool verify, std::vector<std::uint8_t> &image) {
  std::vector<std::uint8_t> packet(9 + 4 * s.sectors);
  auto *layout = reinterpret_cast<TRACKLAYOUT *>(packet.data());
  layout->bCommand = 1;
  layout->cSectors = USHORT(s.sectors);
  for (unsigned i = 0; i < s.sectors; ++i) {
    TRACKLAYOUTENTRY e{USHORT(i + 1), 512};
    std::memcpy(packet.data() + 9 + 4 * i, &e, 4);
  }
  const ULONG trackBytes = s.sectors * 512;
  for (char drive : {'A', 'B'}) {
    const char name[] = {drive, ':', 0};
    HFILE h = 0;
    ULONG action = 0;
    if (DosOpen(name, &h, &action, 0, 0, OPEN_ACTION_OPEN_IF_EXISTS, 0xC112, nullptr)) return false;
    BYTE zero = 0, one = 1;
    ULONG len = 1, dataLen = sizeof(BIOSPARAMETERBLOCK);
    BIOSPARAMETERBLOCK block;
    DosDevIOCtl(h, IOCTL_DISK, DSK_LOCKDRIVE, &zero, 1, &len, nullptr, 0, nullptr);
    if (DosDevIOCtl(h, IOCTL_DISK, DSK_GETDEVICEPARAMS, &one, 1, &len, &block, sizeof block, &dataLen))
      return false;
    for (unsigned t = 0; t < s.tracks; ++t) {
      layout->usCylinder = USHORT(t / 2);
      layout->usHead = USHORT(t % 2);
      std::uint8_t *track = image.data() + std::size_t(t) * trackBytes;
      if (drive == 'A') {
        if (Disk(h, DSK_READTRACK, packet.data(), track, trackBytes)) return false;
      } else {
        if (Disk(h, DSK_WRITETRACK, packet.data(), track, trackBytes)) return false;
        if (verify && Disk(h, DSK_VERIFYTRACK, packet.data(), track, trackBytes)) return false;
      }
    }
    DosDevIOCtl(h, IOCTL_DISK, DSK_UNLOCKDRIVE, &zero, 1, &len, nullptr, 0, nullptr);
    DosClose(h);
  }
  return true;
}

// The same work with nothing in between: the floor the drive calls are measured against.
bool PlainCopy(const Shape &s, bool verify, std::vector<std::uint8_t> &image,
               std::vector<std::uint8_t> &back) {
  const std::size_t trackBytes = s.sectors * 512;
  int in = open(ImagePath('A').c_str(), O_RDONLY), out = open(ImagePath('B').c_str(), O_RDWR);
  bool ok = in >= 0 && out >= 0;
  for (unsigned t = 0; ok && t < s.tracks; ++t)
    ok = pread(in, image.data() + t * trackBytes, trackBytes, off_t(t * trackBytes)) == ssize_t(trackBytes);
  for (unsigned t = 0; ok && t < s.tracks; ++t) {
    std::uint8_t *track = image.data() + t * trackBytes;
    ok = pwrite(out, track, trackBytes, off_t(t * trackBytes)) == ssize_t(trackBytes) && fdatasync(out) == 0;
    if (ok && verify)
      ok = pread(out, back.data(), trackBytes, off_t(t * trackBytes)) == ssize_t(trackBytes) &&
           std::memcmp(back.data(), track, trackBytes) == 0;
  }
  if (in >= 0) close(in);
  if (out >= 0) close(out);
  return ok;
}

double Seconds(const std::chrono::steady_clock::time_point &since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// Each iteration copies once through the drive calls and once by the plain loop, in turns
// of order, so that both meet the same load of a shared machine; the reported time is the
// drive calls', and the ratio of the two sums is a counter.
void BM_Copy(benchmark::State &state) {
  const Shape &s = kShapes[state.range(0)];
  bool verify = state.range(1) != 0;
  MakeImages(s);
  std::vector<std::uint8_t> image(std::size_t(s.kib) * 1024), back(s.sectors * 512);
  // One untimed round of each first, so that neither pays for a cold page cache.
  if (!IoctlCopy(s, verify, image) || !PlainCopy(s, verify, image, back))
    state.SkipWithError("the copy failed");
  double drive = 0, plain = 0;
  bool driveFirst = true;
  for (auto _ : state) {
    double d = 0, p = 0;
    for (int turn = 0; turn < 2; ++turn) {
      auto start = std::chrono::steady_clock::now();
      bool viaDrive = (turn == 0) == driveFirst;
      bool ok = viaDrive ? IoctlCopy(s, verify, image) : PlainCopy(s, verify, image, back);
      (viaDrive ? d : p) = Seconds(start);
      if (!ok) state.SkipWithError("the copy failed");
    }
    driveFirst = !driveFirst;
    drive += d;
    plain += p;
    state.SetIterationTime(d);
  }
  state.SetBytesProcessed(std::int64_t(state.iterations()) * s.kib * 1024);
  state.counters["plain_ms"] = benchmark::Counter(plain * 1000 / double(state.iterations()));
  state.counters["ratio"] = benchmark::Counter(plain > 0 ? drive / plain : 0);
}

void Args(benchmark::internal::Benchmark *b) {
  b->ArgNames({"image", "verify"})->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(60);
  for (int shape : {0, 1})
    for (int verify : {0, 1}) b->Args({shape, verify});
}
BENCHMARK(BM_Copy)->Apply(Args);

// "BM_Copy/image:1/verify:0/iterations:60/manual_time" as "image:1/verify:0".
std::string Shorter(std::string name) {
  if (auto at = name.find("/iterations"); at != std::string::npos) name.erase(at);
  if (name.rfind("BM_Copy/", 0) == 0) name.erase(0, 8);
  return name;
}

// Keeps the console output and gathers each run's times for the closing goal lines.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run> &runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run &r : runs) {
      auto plain = r.counters.find("plain_ms");
      if (!r.error_occurred && plain != r.counters.end())
        summaries.push_back({Shorter(r.run_name.str()), r.GetAdjustedRealTime(), plain->second.value});
    }
  }
  struct Summary {
    std::string name;
    double driveMs, plainMs;
  };
  std::vector<Summary> summaries;
};

}  // namespace

int main(int argc, char **argv) {
  char pattern[] = "drives-bench-XXXXXX";
  if (!mkdtemp(pattern)) return 1;
  folder = std::filesystem::absolute(pattern).string();
  setenv("ZARVIX_DRIVE_A", ImagePath('A').c_str(), 1);
  setenv("ZARVIX_DRIVE_B", ImagePath('B').c_str(), 1);
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  for (const RatioReporter::Summary &s : reporter.summaries)
    bench::ReportRatioGoal(("drive calls vs plain loop, " + s.name).c_str(), s.driveMs, s.plainMs, "ms",
                           1.10);
  std::filesystem::remove_all(folder);
  benchmark::Shutdown();
  return 0;
}
