#include "tests/support/raster_reference.h"

#include <algorithm>
#include <cstdint>

namespace raster_reference {

using os2gpi::Canvas;
using os2gpi::Figure;
namespace {

using i64 = std::int64_t;
using i128 = __int128;

// floor(n / d) for d > 0.
template <typename T>
T FloorDiv(T n, T d) {
  return n >= 0 ? n / d : -((-n + d - 1) / d);
}
template <typename T>
T CeilDiv(T n, T d) {
  return -FloorDiv(-n, d);
}

// Walks the pels of a line along its major axis from step `from` to step `to` (inclusive)
// of m steps, calling put(step, minor offset). The minor offset at step s is
// floor((2 s d + m - 1) / (2 m)), kept as quotient and remainder so that each step costs
// an addition.
template <typename Put>
void Walk(i64 from, i64 to, i64 d, i64 m, Put put) {
  if (from > to) return;
  i128 n = 2 * i128{from} * d + m - 1;
  i64 twoM = 2 * m;
  i64 q = static_cast<i64>(FloorDiv<i128>(n, twoM));
  i64 r = static_cast<i64>(n - i128{q} * twoM);
  for (i64 s = from; s <= to; ++s) {
    put(s, q);
    r += 2 * d;
    if (r >= twoM)
      r -= twoM, ++q;
    else if (r < 0)
      r += twoM, --q;
  }
}

}  // namespace

void DrawLine(const Canvas &canvas, POINTL a, POINTL b, std::uint32_t rgb) {
  if (canvas.Empty()) return;
  i64 dx = i64{b.x} - a.x, dy = i64{b.y} - a.y;
  if (dy == 0) {  // level and upright lines, pel by pel without stepping
    LONG x0 = std::max(std::min(a.x, b.x), canvas.clip.xLeft),
         x1 = std::min(std::max(a.x, b.x), canvas.clip.xRight - 1);
    for (LONG x = x0; x <= x1; ++x) canvas.Put(x, a.y, rgb);
    return;
  }
  if (dx == 0) {
    if (a.x < canvas.clip.xLeft || a.x >= canvas.clip.xRight) return;
    LONG y0 = std::max(std::min(a.y, b.y), canvas.clip.yBottom),
         y1 = std::min(std::max(a.y, b.y), canvas.clip.yTop - 1);
    for (LONG y = y0; y <= y1; ++y) *canvas.At(a.x, y) = rgb;
    return;
  }
  if ((dx < 0 ? -dx : dx) >= (dy < 0 ? -dy : dy)) {
    if (dx < 0) std::swap(a, b), dx = -dx, dy = -dy;
    i64 from = std::max<i64>(0, i64{canvas.clip.xLeft} - a.x);
    i64 to = std::min<i64>(dx, i64{canvas.clip.xRight} - 1 - a.x);
    Walk(from, to, dy, dx, [&](i64 s, i64 minor) {
      canvas.Put(static_cast<LONG>(a.x + s), static_cast<LONG>(a.y + minor), rgb);
    });
  } else {
    if (dy < 0) std::swap(a, b), dx = -dx, dy = -dy;
    i64 from = std::max<i64>(0, i64{canvas.clip.yBottom} - a.y);
    i64 to = std::min<i64>(dy, i64{canvas.clip.yTop} - 1 - a.y);
    Walk(from, to, dx, dy, [&](i64 s, i64 minor) {
      canvas.Put(static_cast<LONG>(a.x + minor), static_cast<LONG>(a.y + s), rgb);
    });
  }
}

namespace {

// Where an edge crosses a row: x = num / den exactly (den > 0), and the edge's direction.
// Wide is a type in which num * den of any two crossings fits.
template <typename Wide>
struct Crossing {
  Wide num;
  Wide den;
  int direction;
};

template <typename Wide>
void FillInterior(const Canvas &canvas, std::span<const Figure> figures, bool winding, std::uint32_t rgb,
                  i64 low, i64 high) {
  low = std::max<i64>(low, canvas.clip.yBottom);
  high = std::min<i64>(high, canvas.clip.yTop - 1);
  thread_local std::vector<Crossing<Wide>> crossings;
  for (i64 y = low; y <= high; ++y) {
    crossings.clear();
    for (const Figure &f : figures) {
      for (std::size_t i = 0; i < f.size(); ++i) {
        POINTL p = f[i], q = f[(i + 1) % f.size()];
        if (p.y == q.y) continue;
        int direction = q.y > p.y ? 1 : -1;
        if (p.y > q.y) std::swap(p, q);
        // Half-open in y, so a vertex shared by two edges counts once.
        if (y < p.y || y >= q.y) continue;
        Wide den = Wide{q.y} - p.y;
        crossings.push_back({Wide{p.x} * den + Wide{y - p.y} * (Wide{q.x} - p.x), den, direction});
      }
    }
    auto before = [](const Crossing<Wide> &u, const Crossing<Wide> &v) {
      return u.num * v.den < v.num * u.den;
    };
    if (crossings.size() == 2) {  // every row of a convex figure
      if (before(crossings[1], crossings[0])) std::swap(crossings[0], crossings[1]);
    } else {
      std::sort(crossings.begin(), crossings.end(), before);
    }
    int wind = 0;
    for (std::size_t i = 0; i + 1 < crossings.size(); ++i) {
      wind += winding ? crossings[i].direction : 1;
      bool inside = winding ? wind != 0 : (wind & 1) != 0;
      if (!inside) continue;
      i64 x0 = static_cast<i64>(CeilDiv(crossings[i].num, crossings[i].den));
      i64 x1 = static_cast<i64>(FloorDiv(crossings[i + 1].num, crossings[i + 1].den));
      x0 = std::max<i64>(x0, canvas.clip.xLeft);
      x1 = std::min<i64>(x1, canvas.clip.xRight - 1);
      if (x0 <= x1) canvas.Span(static_cast<LONG>(y), static_cast<LONG>(x0), static_cast<LONG>(x1), rgb);
    }
  }
}

}  // namespace

void FillArea(const Canvas &canvas, std::span<const Figure> figures, bool winding, std::uint32_t rgb) {
  if (canvas.Empty()) return;
  i64 low = INT64_MAX, high = INT64_MIN, extent = 0;
  for (const Figure &f : figures)
    for (const POINTL &p : f) {
      low = std::min<i64>(low, p.y), high = std::max<i64>(high, p.y);
      extent = std::max<i64>({extent, p.x < 0 ? -i64{p.x} : p.x, p.y < 0 ? -i64{p.y} : p.y});
    }
  // Coordinates below 2^18 keep every product of the crossing arithmetic within 64 bits.
  if (extent < (i64{1} << 18))
    FillInterior<i64>(canvas, figures, winding, rgb, low, high);
  else
    FillInterior<i128>(canvas, figures, winding, rgb, low, high);
  for (const Figure &f : figures)
    for (std::size_t i = 0; i < f.size(); ++i)
      raster_reference::DrawLine(canvas, f[i], f[(i + 1) % f.size()], rgb);
}

}  // namespace raster_reference
