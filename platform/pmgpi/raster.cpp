#include "pmgpi/raster.h"

#include <algorithm>
#include <cstdint>

namespace os2gpi {
namespace {

using i64 = std::int64_t;
using i128 = __int128;

// floor(n / d) for d > 0.
template <typename T>
T FloorDiv(T n, T d) { return n >= 0 ? n / d : -((-n + d - 1) / d); }
template <typename T>
T CeilDiv(T n, T d) { return -FloorDiv(-n, d); }

// The minor coordinate at major step s of a line that advances d along the minor axis
// over m (> 0) major steps: the nearest integer, halves rounded down.
i64 Minor(i64 s, i64 d, i64 m) {
  return static_cast<i64>(FloorDiv<i128>(2 * i128{s} * d + m - 1, 2 * i128{m}));
}

}  // namespace

void DrawLine(const Canvas &canvas, POINTL a, POINTL b, std::uint32_t rgb) {
  if (canvas.Empty()) return;
  i64 dx = i64{b.x} - a.x, dy = i64{b.y} - a.y;
  if (dx == 0 && dy == 0) {
    canvas.Put(a.x, a.y, rgb);
    return;
  }
  if ((dx < 0 ? -dx : dx) >= (dy < 0 ? -dy : dy)) {
    if (dx < 0) std::swap(a, b), dx = -dx, dy = -dy;
    i64 from = std::max<i64>(a.x, canvas.clip.xLeft), to = std::min<i64>(b.x, canvas.clip.xRight - 1);
    for (i64 x = from; x <= to; ++x)
      canvas.Put(static_cast<LONG>(x), static_cast<LONG>(a.y + Minor(x - a.x, dy, dx)), rgb);
  } else {
    if (dy < 0) std::swap(a, b), dx = -dx, dy = -dy;
    i64 from = std::max<i64>(a.y, canvas.clip.yBottom), to = std::min<i64>(b.y, canvas.clip.yTop - 1);
    for (i64 y = from; y <= to; ++y)
      canvas.Put(static_cast<LONG>(a.x + Minor(y - a.y, dx, dy)), static_cast<LONG>(y), rgb);
  }
}

namespace {

// Where an edge crosses a row: x = num / den exactly (den > 0), and the edge's direction.
struct Crossing {
  i128 num;
  i128 den;
  int direction;
};

bool Before(const Crossing &p, const Crossing &q) {
  // |num| < 2^64 and den < 2^33, so the products fit.
  return p.num * q.den < q.num * p.den;
}

void FillInterior(const Canvas &canvas, std::span<const Figure> figures, bool winding,
                  std::uint32_t rgb) {
  i64 low = INT64_MAX, high = INT64_MIN;
  for (const Figure &f : figures)
    for (const POINTL &p : f) low = std::min<i64>(low, p.y), high = std::max<i64>(high, p.y);
  low = std::max<i64>(low, canvas.clip.yBottom);
  high = std::min<i64>(high, canvas.clip.yTop - 1);
  std::vector<Crossing> crossings;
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
        i64 den = i64{q.y} - p.y;
        crossings.push_back({i128{p.x} * den + i128{y - p.y} * (i64{q.x} - p.x), den, direction});
      }
    }
    std::sort(crossings.begin(), crossings.end(), Before);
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

void FillArea(const Canvas &canvas, std::span<const Figure> figures, bool winding,
              std::uint32_t rgb) {
  if (canvas.Empty()) return;
  FillInterior(canvas, figures, winding, rgb);
  for (const Figure &f : figures)
    for (std::size_t i = 0; i < f.size(); ++i) DrawLine(canvas, f[i], f[(i + 1) % f.size()], rgb);
}

void FillRect(const Canvas &canvas, const RECTL &rect, std::uint32_t rgb) {
  RECTL r = Intersect(rect, canvas.clip);
  for (LONG y = r.yBottom; y < r.yTop; ++y) canvas.Span(y, r.xLeft, r.xRight - 1, rgb);
}

}  // namespace os2gpi
