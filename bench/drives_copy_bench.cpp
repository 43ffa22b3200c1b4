// Copies a 1.44 MB and a 2.88 MB diskette image from drive A: to drive B: the way the
// program does (DosDevIOCtl, a track at a time, written through, with and without verify)
// and the same copy with nothing in between, a plain loop of pread / pwrite + fdatasync per
// track on the same files whose verify reads each track back from the storage past the
// page cache as the drive layer's must (bench/storage_readback.h), then reports the drive
// calls' time against the plain loop's (goal: within 1.10). The same loop reading back
// from the page cache, what a verify cost before it had to reach the storage, is printed
// for information.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bench/goal_report.h"
#include "bench/storage_readback.h"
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
// The verify reads back from the storage (pastCache) or from the page cache.
bool PlainCopy(const Shape &s, bool verify, bool pastCache, std::vector<std::uint8_t> &image,
               std::uint8_t *back) {
  const std::size_t trackBytes = s.sectors * 512;
  int in = open(ImagePath('A').c_str(), O_RDONLY), out = open(ImagePath('B').c_str(), O_RDWR);
  bench::StorageReadback storage;
  bool ok = in >= 0 && out >= 0 && (!verify || !pastCache || storage.Open(ImagePath('B').c_str()));
  for (unsigned t = 0; ok && t < s.tracks; ++t)
    ok = pread(in, image.data() + t * trackBytes, trackBytes, off_t(t * trackBytes)) == ssize_t(trackBytes);
  for (unsigned t = 0; ok && t < s.tracks; ++t) {
    std::uint8_t *track = image.data() + t * trackBytes;
    off_t at = off_t(t * trackBytes);
    ok = pwrite(out, track, trackBytes, at) == ssize_t(trackBytes) && fdatasync(out) == 0;
    if (ok && verify)
      ok = (pastCache ? storage.Read(out, back, trackBytes, at)
                      : pread(out, back, trackBytes, at) == ssize_t(trackBytes)) &&
           std::memcmp(back, track, trackBytes) == 0;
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
  std::vector<std::uint8_t> image(std::size_t(s.kib) * 1024);
  // Page-aligned, as a plain program reading around the cache would have it.
  std::unique_ptr<std::uint8_t, decltype(&std::free)> back(
      static_cast<std::uint8_t *>(std::aligned_alloc(4096, (s.sectors * 512 + 4095) / 4096 * 4096)),
      &std::free);
  // One untimed round of each first, so that neither pays for a cold page cache.
  if (!back || !IoctlCopy(s, verify, image) || !PlainCopy(s, verify, true, image, back.get()))
    state.SkipWithError("the copy failed");
  double drive = 0, plain = 0, cached = 0;
  int first = 0;
  for (auto _ : state) {
    double d = 0;
    // The drive calls, the plain loop and, with verify, the loop reading from the cache.
    int contenders = verify ? 3 : 2;
    for (int turn = 0; turn < contenders; ++turn) {
      int who = (first + turn) % contenders;
      auto start = std::chrono::steady_clock::now();
      bool ok = who == 0 ? IoctlCopy(s, verify, image) : PlainCopy(s, verify, who == 1, image, back.get());
      double took = Seconds(start);
      (who == 0 ? d : who == 1 ? plain : cached) += took;
      if (!ok) state.SkipWithError("the copy failed");
    }
    first = (first + 1) % contenders;
    drive += d;
    state.SetIterationTime(d);
  }
  state.SetBytesProcessed(std::int64_t(state.iterations()) * s.kib * 1024);
  state.counters["plain_ms"] = benchmark::Counter(plain * 1000 / double(state.iterations()));
  state.counters["ratio"] = benchmark::Counter(plain > 0 ? drive / plain : 0);
  if (verify) {
    state.counters["plain_cached_ms"] = benchmark::Counter(cached * 1000 / double(state.iterations()));
    state.counters["ratio_to_cached"] = benchmark::Counter(cached > 0 ? drive / cached : 0);
  }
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
      auto cached = r.counters.find("plain_cached_ms");
      if (!r.error_occurred && plain != r.counters.end())
        summaries.push_back({Shorter(r.run_name.str()), r.GetAdjustedRealTime(), plain->second.value,
                             cached != r.counters.end() ? cached->second.value : 0});
    }
  }
  struct Summary {
    std::string name;
    double driveMs, plainMs, cachedMs;  // cachedMs: 0 without verify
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
  for (const RatioReporter::Summary &s : reporter.summaries) {
    bench::ReportRatioGoal(("drive calls vs plain loop, " + s.name).c_str(), s.driveMs, s.plainMs, "ms",
                           1.10);
    if (s.cachedMs > 0)
      std::printf(
          "information: %s: plain loop reading back from the page cache %.3f ms; drive calls / it %.3f\n",
          s.name.c_str(), s.cachedMs, s.driveMs / s.cachedMs);
  }
  std::filesystem::remove_all(folder);
  benchmark::Shutdown();
  return 0;
}
