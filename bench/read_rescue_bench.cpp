// Reading past bad sectors, measured: a read of a clean 1.44 MB diskette with the option on
// against the same read with it off (the option may cost nothing while no sector fails),
// and what each lost sector costs: the read of an image whose host reads fail at chosen
// sectors (the track read, then each sector three times with recalibrations between), less
// the clean read, per lost sector. The reads alternate in each iteration, so that the load
// of a shared machine meets both alike.
#include <benchmark/benchmark.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "bench/goal_report.h"
#include "doscalls/drives/sys.h"
#include "engine/jobs.h"
#include "engine/sector_rescue.h"
#include "shell/more_options.h"
#include "tests/support/job_window.h"

namespace {

constexpr std::size_t kImageBytes = 1474560, kSectorBytes = 512, kSectorsPerTrack = 18;
constexpr int kLostSectors = 160;
std::string folder;
HAB benchHab;

// One lost sector on every track; active only once the tracks are read (the medium's
// detection reads one sector).
std::atomic<bool> faultsOn{false}, armed{false};
ssize_t FaultyPread(int fd, void *buf, size_t n, off_t off) {
  if (faultsOn) {
    if (n > kSectorBytes) armed = true;
    for (int k = 0; armed && k < kLostSectors; k++) {
      off_t track = off_t(k), at = (track * kSectorsPerTrack + 5) * kSectorBytes;
      if (off < at + off_t(kSectorBytes) && off + off_t(n) > at) {
        errno = EIO;
        return -1;
      }
    }
  }
  return drives::sys::HostTable().pread(fd, buf, n, off);
}

double ReadMilliseconds(bool rescue, bool faults) {
  MoreOptions.readPastBadSectors = rescue;
  faultsOn = faults;
  armed = false;
  auto start = std::chrono::steady_clock::now();
  ULONG last = jobwindow::RunJob(benchHab, JOB_READING, 'A', 0);
  auto end = std::chrono::steady_clock::now();
  faultsOn = false;
  if (last != WM_READ_DONE) return -1;
  return std::chrono::duration<double, std::milli>(end - start).count();
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

void BM_CleanReadWithAndWithoutTheOption(benchmark::State &state) {
  std::vector<double> off, on;
  int turn = 0;
  for (auto _ : state) {
    // The order turns each iteration.
    double a = ReadMilliseconds(turn % 2 == 0, false), b = ReadMilliseconds(turn % 2 != 0, false);
    if (a < 0 || b < 0) {
      state.SkipWithError("a read failed");
      return;
    }
    (turn % 2 == 0 ? on : off).push_back(a);
    (turn % 2 == 0 ? off : on).push_back(b);
    turn++;
    state.SetIterationTime((a + b) / 2000.0);
  }
  state.counters["off_ms"] = Median(off);
  state.counters["on_ms"] = Median(on);
  bench::ReportRatioGoal("read of a clean 1.44 MB diskette, reading past bad sectors on vs off (median)",
                         Median(on), Median(off), "ms", 1.02);
}
BENCHMARK(BM_CleanReadWithAndWithoutTheOption)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(201);

void BM_CostOfEachLostSector(benchmark::State &state) {
  std::vector<double> clean, lossy;
  ULONG lost = 0;
  for (auto _ : state) {
    double c = ReadMilliseconds(true, false), l = ReadMilliseconds(true, true);
    if (c < 0 || l < 0) {
      state.SkipWithError("a read failed");
      return;
    }
    lost = JobRescue[0].badCount;
    clean.push_back(c);
    lossy.push_back(l);
    state.SetIterationTime(l / 1000.0);
  }
  double perSector = lost ? (Median(lossy) - Median(clean)) / lost : 0;
  state.counters["lost_sectors"] = lost;
  state.counters["ms_per_lost_sector"] = perSector;
  std::printf(
      "measured: read past %lu lost sectors of an image: %.3f ms each (3 reads, 2 recalibrations; "
      "clean read %.2f ms, with the losses %.2f ms, medians)\n",
      (unsigned long)lost, perSector, Median(clean), Median(lossy));
}
BENCHMARK(BM_CostOfEachLostSector)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(41);

bool WriteSource() {
  std::ofstream source(folder + "/A.img", std::ios::binary);
  std::mt19937 random(1440);
  std::vector<char> bytes(kImageBytes);
  for (char &b : bytes) b = char(random());
  // A boot sector of a 1.44M FAT diskette, so that the image is taken as one.
  const unsigned char bpb[] = {0xEB, 0x3C, 0x90, 'B',  'E',  'N',  'C',  'H',  ' ',  ' ',
                               ' ',  0x00, 0x02, 0x01, 0x01, 0x00, 0x02, 0xE0, 0x00, 0x40,
                               0x0B, 0xF0, 0x09, 0x00, 0x12, 0x00, 0x02, 0x00};
  std::copy(std::begin(bpb), std::end(bpb), bytes.begin());
  bytes[510] = 0x55, bytes[511] = char(0xAA);
  source.write(bytes.data(), bytes.size());
  return bool(source);
}

}  // namespace

int main(int argc, char **argv) {
  char pattern[] = "/tmp/zarvix-rescue-bench-XXXXXX";
  const char *made = mkdtemp(pattern);
  if (!made) {
    std::perror("read_rescue_bench: cannot make a temporary folder");
    return 1;
  }
  folder = made;
  setenv("ZARVIX_DRIVER", "headless", 1);
  setenv("ZARVIX_DRIVE_A", (folder + "/A.img").c_str(), 1);
  setenv("ZARVIX_DRIVE_B", (folder + "/B.img").c_str(), 1);
  int rc = 0;
  benchHab = WinInitialize(0);
  if (!benchHab || !WinCreateMsgQueue(benchHab, 0) || !jobwindow::CreateJobWindow(benchHab) ||
      !WriteSource()) {
    std::fprintf(stderr, "read_rescue_bench: cannot set up PM or the source image in %s\n", made);
    rc = 1;
  } else {
    drives::sys::Table table = drives::sys::HostTable();
    table.pread = FaultyPread;
    drives::sys::SetTable(&table);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    drives::sys::SetTable(nullptr);
  }
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
  return rc;
}
