// The rasteriser under arbitrary coordinates (the whole 32-bit range, degenerate and
// self-crossing figures, figures of level, upright and diagonal edges only), origins and
// clip rectangles: it must stay inside the buffer and change no pel outside the clip; and
// it must draw exactly what the plain reference rasteriser draws.
// fuzz-sources: platform/pmgpi/raster.cpp platform/pmgpi/octilinear_area.cpp platform/pmgpi/pel_rows.cpp tests/support/raster_reference.cpp
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "pmgpi/raster.h"
#include "tests/support/raster_reference.h"

namespace {

struct Reader {
  const std::uint8_t *data;
  std::size_t size;
  bool Empty() const { return size == 0; }
  std::uint8_t Byte() {
    if (!size) return 0;
    --size;
    return *data++;
  }
  // Mostly small values near the buffer, sometimes any 32-bit value.
  LONG Coordinate() {
    std::uint8_t kind = Byte();
    if (kind < 0xE0) return static_cast<LONG>(kind % 48) - 16;
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v = (v << 8) | Byte();
    return static_cast<LONG>(v);
  }
  // A figure of level, upright and diagonal steps, closed by one diagonal and one straight
  // step back to its start.
  os2gpi::Figure OctilinearFigure() {
    os2gpi::Figure f{{Coordinate(), Coordinate()}};
    for (int steps = 1 + Byte() % 7; steps > 0; --steps) {
      std::uint8_t direction = Byte() % 9;
      f.push_back(Step(f.back(), direction % 3 - 1, direction / 3 - 1, Coordinate()));
    }
    POINTL last = f.back(), start = f.front();
    std::int64_t dx = std::int64_t{start.x} - last.x, dy = std::int64_t{start.y} - last.y;
    f.push_back(
        Step(last, (dx > 0) - (dx < 0), (dy > 0) - (dy < 0), std::min(dx < 0 ? -dx : dx, dy < 0 ? -dy : dy)));
    return f;
  }

 private:
  // p moved |n| steps of (sx, sy), shortened where it would leave what a LONG holds.
  static POINTL Step(POINTL p, int sx, int sy, std::int64_t n) {
    if (n < 0) n = -n;
    auto room = [](LONG v, int s) -> std::int64_t {
      return s > 0 ? std::int64_t{INT32_MAX} - v : s < 0 ? std::int64_t{v} - INT32_MIN : INT64_MAX;
    };
    n = std::min({n, room(p.x, sx), room(p.y, sy)});
    return {static_cast<LONG>(p.x + sx * n), static_cast<LONG>(p.y + sy * n)};
  }
};

constexpr int kWidth = 16, kHeight = 12;
constexpr std::uint32_t kInk = 0xABCDEF, kPaper = 0x123456;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  Reader in{data, size};
  std::vector<std::uint32_t> pels(kWidth * kHeight, kPaper), plain = pels;
  LONG originX = in.Coordinate(), originY = in.Coordinate();
  RECTL clip{in.Coordinate(), in.Coordinate(), in.Coordinate(), in.Coordinate()};
  os2gpi::Canvas canvas = os2gpi::MakeCanvas(pels.data(), kWidth, kHeight, originX, originY, clip);
  os2gpi::Canvas reference = os2gpi::MakeCanvas(plain.data(), kWidth, kHeight, originX, originY, clip);
  while (!in.Empty()) {
    std::uint8_t op = in.Byte() % 4;
    if (op == 0) {
      POINTL a{in.Coordinate(), in.Coordinate()}, b{in.Coordinate(), in.Coordinate()};
      os2gpi::DrawLine(canvas, a, b, kInk);
      raster_reference::DrawLine(reference, a, b, kInk);
    } else if (op == 1) {
      std::vector<os2gpi::Figure> figures(1 + in.Byte() % 3);
      for (os2gpi::Figure &f : figures) {
        f.resize(1 + in.Byte() % 7);
        for (POINTL &p : f) p = {in.Coordinate(), in.Coordinate()};
      }
      bool winding = in.Byte() & 1;
      os2gpi::FillArea(canvas, figures, winding, kInk);
      raster_reference::FillArea(reference, figures, winding, kInk);
    } else if (op == 2) {
      std::vector<os2gpi::Figure> figures{in.OctilinearFigure()};
      os2gpi::FillArea(canvas, figures, false, kInk);
      raster_reference::FillArea(reference, figures, false, kInk);
    } else {
      RECTL rect{in.Coordinate(), in.Coordinate(), in.Coordinate(), in.Coordinate()};
      os2gpi::FillRect(canvas, rect, kInk);
      os2gpi::FillRect(reference, rect, kInk);
    }
  }
  // Pels outside the clip, seen in buffer terms, keep the paper colour.
  for (int row = 0; row < kHeight; ++row)
    for (int col = 0; col < kWidth; ++col) {
      std::int64_t x = std::int64_t{col} - originX, y = std::int64_t{kHeight - 1 - row} - originY;
      bool inClip = x >= clip.xLeft && x < clip.xRight && y >= clip.yBottom && y < clip.yTop;
      if (!inClip && pels[row * kWidth + col] != kPaper) std::abort();
    }
  if (pels != plain) std::abort();
  return 0;
}
