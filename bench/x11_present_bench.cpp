// How long the x11 driver takes to show a 214 x 85 picture: Present of the whole surface and
// an XSync, so the pels are on the (private Xvfb) screen when the clock stops. The goal for
// a synchronous repaint of that window is a median under 100 us.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <vector>

#include "driver/x11/x11_driver.h"
#include "tests/support/x11_xvfb.h"

namespace {

constexpr int kWidth = 214, kHeight = 85;

struct Session {
  x11test::Xvfb server;
  std::unique_ptr<os2drv::Driver> driver;
  os2drv::SurfaceId surface = 0;
};

// A server, an open driver and a shown, exposed surface; an error text when that failed.
const char *StartSession(Session *session, bool sharedMemory, int scale) {
  if (session->server.Start() != x11test::StartResult::Started) return "Xvfb did not start";
  setenv("ZARVIX_SCALE", std::to_string(scale).c_str(), 1);
  os2drv::X11Options options;
  options.display = session->server.display().c_str();
  options.sharedMemory = sharedMemory;
  session->driver = os2drv::CreateX11Driver(options);
  unsetenv("ZARVIX_SCALE");
  if (!session->driver->Open()) return "the driver did not open";
  session->surface = session->driver->CreateSurface({40, 40, kWidth, kHeight, "bench", "zarvix"});
  session->driver->ShowSurface(session->surface, true);
  os2drv::Event event;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < deadline) {
    if (session->driver->WaitEvent(&event, 100) && event.kind == os2drv::EventKind::Expose) {
      return nullptr;
    }
  }
  return "the surface was never exposed";
}

void ReportMedian(benchmark::State &state, std::vector<double> &seconds) {
  if (seconds.empty()) return;
  std::sort(seconds.begin(), seconds.end());
  state.counters["median_us"] = seconds[seconds.size() / 2] * 1e6;
  state.counters["p90_us"] = seconds[seconds.size() * 9 / 10] * 1e6;
}

// range(0): 1 MIT-SHM, 0 XPutImage; range(1): the scale factor.
void BM_PresentAndSync(benchmark::State &state) {
  Session session;
  if (const char *error = StartSession(&session, state.range(0) != 0, int(state.range(1)))) {
    state.SkipWithError(error);
    return;
  }
  if (os2drv::X11QueryStatus(session.driver.get()).sharedMemory != (state.range(0) != 0)) {
    state.SkipWithError("the transfer path is not the one asked for");
    return;
  }
  std::vector<std::uint32_t> a(kWidth * kHeight, 0x204080), b(kWidth * kHeight, 0xCCCCCC);
  std::vector<double> seconds;
  bool odd = false;
  for (auto _ : state) {
    os2drv::Pixmap picture{(odd ? a : b).data(), kWidth, kHeight, kWidth};
    odd = !odd;
    auto start = std::chrono::steady_clock::now();
    session.driver->Present(session.surface, picture, {0, 0, kWidth, kHeight});
    os2drv::X11Sync(session.driver.get());
    std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    state.SetIterationTime(took.count());
    seconds.push_back(took.count());
  }
  ReportMedian(state, seconds);
}

BENCHMARK(BM_PresentAndSync)
    ->ArgNames({"shm", "scale"})
    ->Args({1, 1})
    ->Args({0, 1})
    ->Args({1, 2})
    ->Args({0, 2})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// Presents one after another with no XSync of ours: what a stream of repaints costs the
// program's thread, the driver waiting only when it must reuse the shared segment.
void BM_PresentStream(benchmark::State &state) {
  Session session;
  if (const char *error = StartSession(&session, state.range(0) != 0, 1)) {
    state.SkipWithError(error);
    return;
  }
  std::vector<std::uint32_t> a(kWidth * kHeight, 0x204080), b(kWidth * kHeight, 0xCCCCCC);
  bool odd = false;
  os2drv::Event event;
  for (auto _ : state) {
    os2drv::Pixmap picture{(odd ? a : b).data(), kWidth, kHeight, kWidth};
    odd = !odd;
    session.driver->Present(session.surface, picture, {0, 0, kWidth, kHeight});
    session.driver->WaitEvent(&event, 0);  // the main loop reads its events in between
  }
  os2drv::X11Sync(session.driver.get());
}

BENCHMARK(BM_PresentStream)->ArgNames({"shm"})->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
