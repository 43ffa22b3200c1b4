#include "pmgpi/raster.h"

#include <algorithm>
#include <cstdint>

#include "pmgpi/octilinear_area.h"
#include "pmgpi/pel_rows.h"

namespace os2gpi {
namespace {

using i64 = std::int64_t;
using i128 = __int128;

// floor(n / d) for d > 0.
template <typename T>
T FloorDiv(T n, T d) {
  return n >= 0 ? n / d : -((-n + d - 1) / d);
}

// Coordinates below 2^29 in magnitude keep the products of a line's or an edge's
// arithmetic within 64 bits; beyond that the set-up runs in 128 bits.
constexpr i64 kSmall = i64{1} << 29;
bool Small(i64 v) { return v > -kSmall && v < kSmall; }

// The buffer row of y, which must lie inside the clip.
std::ptrdiff_t RowIndex(const Canvas &canvas, i64 y) { return canvas.height - 1 - (canvas.originY + y); }

// The minor offset of a line of m major steps and d minor ones (|d| <= m) at step s is
// floor((2 s d + m - 1) / (2 m)): the nearest pel, halves rounded down. Kept as quotient
// and remainder so that each further step costs an addition.
struct LineStepper {
  i64 q, r, twoM, twoD;

  LineStepper(i64 s, i64 d, i64 m) : twoM(2 * m), twoD(2 * d) {
    if (s == 0) {  // an unclipped start: 0 <= m - 1 < 2 m
      q = 0;
      r = m - 1;
    } else if (Small(s) && Small(d) && Small(m)) {
      i64 n = 2 * s * d + m - 1;
      q = FloorDiv(n, twoM);
      r = n - q * twoM;
    } else {
      i128 n = 2 * i128{s} * d + m - 1;
      q = static_cast<i64>(FloorDiv<i128>(n, twoM));
      r = static_cast<i64>(n - i128{q} * twoM);
    }
  }
  void Next() {
    r += twoD;
    if (r >= twoM)
      r -= twoM, ++q;
    else if (r < 0)
      r += twoM, --q;
  }
};

// The pels of steps from..to (already inside the clip along the major axis), each checked
// only along the minor axis. An x-major line is drawn as runs of one row each.
void StepXMajor(const Canvas &canvas, POINTL a, i64 from, i64 to, i64 dy, i64 dx, std::uint32_t rgb) {
  LineStepper step(from, dy, dx);
  i64 runStart = from;
  i64 runMinor = step.q;
  for (i64 s = from + 1; s <= to; ++s) {
    step.Next();
    if (step.q == runMinor) continue;
    canvas.Span(static_cast<LONG>(a.y + runMinor), static_cast<LONG>(a.x + runStart),
                static_cast<LONG>(a.x + s - 1), rgb);
    runStart = s;
    runMinor = step.q;
  }
  canvas.Span(static_cast<LONG>(a.y + runMinor), static_cast<LONG>(a.x + runStart),
              static_cast<LONG>(a.x + to), rgb);
}

void StepYMajor(const Canvas &canvas, POINTL a, i64 from, i64 to, i64 dx, i64 dy, std::uint32_t rgb) {
  LineStepper step(from, dx, dy);
  // Locals, so that the stores need not be taken for changes to the canvas.
  const i64 left = canvas.clip.xLeft, right = canvas.clip.xRight, width = canvas.width;
  std::uint32_t *const pels = canvas.pels + canvas.originX + a.x;
  // Rows run downward in the buffer as y goes up.
  std::ptrdiff_t row = RowIndex(canvas, a.y + from);
  for (i64 s = from; s <= to; ++s, --row) {
    i64 x = a.x + step.q;
    if (x >= left && x < right) pels[row * width + step.q] = rgb;
    step.Next();
  }
}

// A line at 45 degrees, a.x < b.x: its pels are the lattice points (a.x + s, a.y + s * rise)
// for s = 0 .. dx, the range of s cut to the clip on both axes before any pel is drawn.
void StepDiagonal(const Canvas &canvas, POINTL a, i64 dx, int rise, std::uint32_t rgb) {
  i64 from = std::max<i64>(0, i64{canvas.clip.xLeft} - a.x);
  i64 to = std::min<i64>(dx, i64{canvas.clip.xRight} - 1 - a.x);
  i64 below = i64{canvas.clip.yBottom} - a.y, above = i64{canvas.clip.yTop} - 1 - a.y;  // y - a.y in the clip
  if (rise > 0)
    from = std::max(from, below), to = std::min(to, above);
  else
    from = std::max(from, -above), to = std::min(to, -below);
  if (from > to) return;
  std::uint32_t *pel = canvas.At(static_cast<LONG>(a.x + from), static_cast<LONG>(a.y + rise * from));
  // Rows run downward in the buffer as y goes up.
  const std::ptrdiff_t stride = 1 - std::ptrdiff_t{rise} * canvas.width;
  for (i64 s = from; s <= to; ++s, pel += stride) *pel = rgb;
}

}  // namespace

void DrawLine(const Canvas &canvas, POINTL a, POINTL b, std::uint32_t rgb) {
  if (canvas.Empty()) return;
  i64 dx = i64{b.x} - a.x, dy = i64{b.y} - a.y;
  if (dy == 0) {  // the common horizontal and vertical cases, without stepping
    canvas.Span(a.y, std::min(a.x, b.x), std::max(a.x, b.x), rgb);
    return;
  }
  if (dx == 0) {
    if (a.x < canvas.clip.xLeft || a.x >= canvas.clip.xRight) return;
    LONG y0 = std::max(std::min(a.y, b.y), canvas.clip.yBottom),
         y1 = std::min(std::max(a.y, b.y), canvas.clip.yTop - 1);
    const std::ptrdiff_t width = canvas.width;
    std::uint32_t *const column = canvas.pels + canvas.originX + a.x;
    std::ptrdiff_t row = RowIndex(canvas, y0);
    for (LONG y = y0; y <= y1; ++y, --row) column[row * width] = rgb;
    return;
  }
  if (dx == dy || dx == -dy) {
    if (dx < 0) std::swap(a, b), dx = -dx, dy = -dy;
    StepDiagonal(canvas, a, dx, dy > 0 ? 1 : -1, rgb);
  } else if ((dx < 0 ? -dx : dx) > (dy < 0 ? -dy : dy)) {
    if (dx < 0) std::swap(a, b), dx = -dx, dy = -dy;
    i64 from = std::max<i64>(0, i64{canvas.clip.xLeft} - a.x);
    i64 to = std::min<i64>(dx, i64{canvas.clip.xRight} - 1 - a.x);
    if (from <= to) StepXMajor(canvas, a, from, to, dy, dx, rgb);
  } else {
    if (dy < 0) std::swap(a, b), dx = -dx, dy = -dy;
    i64 from = std::max<i64>(0, i64{canvas.clip.yBottom} - a.y);
    i64 to = std::min<i64>(dy, i64{canvas.clip.yTop} - 1 - a.y);
    if (from <= to) StepYMajor(canvas, a, from, to, dx, dy, rgb);
  }
}

namespace {

// An edge of a figure, not horizontal, from its lower end (x0, y0) up to y1 (exclusive:
// a vertex shared by two edges counts once). On row y it crosses at
// x = x0 + (y - y0) * dx / dy, kept exactly as q + r / dy with 0 <= r < dy and stepped
// from row to row by an addition.
struct Edge {
  i64 y0, y1;
  i64 q, r;          // the crossing on the current row
  i64 stepQ, stepR;  // dx / dy as quotient and remainder
  i64 dy;
  int direction;  // +1 drawn upward, -1 downward
};

// Where a row crosses an edge, and which way the edge runs.
struct Crossing {
  i64 q, r, den;
  int direction;
};

// u < v, exactly: the fractions r / den are below 1 and their cross products below 2^64.
bool Before(const Crossing &u, const Crossing &v) {
  if (u.q != v.q) return u.q < v.q;
  return static_cast<std::uint64_t>(u.r) * static_cast<std::uint64_t>(v.den) <
         static_cast<std::uint64_t>(v.r) * static_cast<std::uint64_t>(u.den);
}

// dx / dy as floor quotient and remainder, without a division for the slopes that need
// none: upright, steeper than 45 degrees, and 45 degrees.
void SetStep(Edge &e, i64 dx) {
  if (dx >= 0 && dx < e.dy) {
    e.stepQ = 0, e.stepR = dx;
  } else if (dx < 0 && -dx < e.dy) {
    e.stepQ = -1, e.stepR = dx + e.dy;
  } else if (dx == e.dy || dx == -e.dy) {
    e.stepQ = dx > 0 ? 1 : -1, e.stepR = 0;
  } else {
    e.stepQ = FloorDiv(dx, e.dy);
    e.stepR = dx - e.stepQ * e.dy;
  }
}

// Sets the edge on its crossing at row y.
void StartEdge(Edge &e, POINTL p, POINTL q, i64 y) {
  i64 dx = i64{q.x} - p.x;
  SetStep(e, dx);
  i64 rows = y - e.y0;
  if (rows == 0) {  // the edge starts on this row, at its lower end
    e.q = p.x;
    e.r = 0;
  } else if (Small(dx) && Small(rows) && Small(e.dy)) {
    i64 n = rows * dx;
    i64 whole = FloorDiv(n, e.dy);
    e.q = p.x + whole;
    e.r = n - whole * e.dy;
  } else {
    i128 n = i128{rows} * dx;
    i128 whole = FloorDiv<i128>(n, e.dy);
    e.q = static_cast<i64>(p.x + whole);
    e.r = static_cast<i64>(n - whole * e.dy);
  }
}

void NextRow(Edge &e) {
  e.q += e.stepQ;
  e.r += e.stepR;
  if (e.r >= e.dy) e.r -= e.dy, ++e.q;
}

// The edges of the figures that reach into rows low..high, each set on row low.
void CollectEdges(std::span<const Figure> figures, i64 low, i64 high, std::vector<Edge> *edges) {
  edges->clear();
  for (const Figure &f : figures) {
    for (std::size_t i = 0; i < f.size(); ++i) {
      POINTL p = f[i], q = f[i + 1 < f.size() ? i + 1 : 0];
      if (p.y == q.y) continue;
      int direction = q.y > p.y ? 1 : -1;
      if (p.y > q.y) std::swap(p, q);
      if (q.y <= low || p.y > high) continue;
      Edge e;
      e.y0 = p.y;
      e.y1 = q.y;
      e.dy = i64{q.y} - p.y;
      e.direction = direction;
      StartEdge(e, p, q, std::max<i64>(low, p.y));
      edges->push_back(e);
    }
  }
}

// A figure whose boundary runs up once and down once (every convex figure; every segment of
// the panel) is crossed by each row of its height exactly twice, once by an edge going up
// and once by an edge going down: those edges are walked as two chains, row by row, with no
// search and no sort. False, and nothing drawn, for any other figure.
bool FillMonotone(const Canvas &canvas, const Figure &f, std::uint32_t rgb, i64 low, i64 high) {
  int changes = 0, first = 0, last = 0;
  for (std::size_t i = 0; i < f.size(); ++i) {
    LONG y0 = f[i].y, y1 = f[i + 1 < f.size() ? i + 1 : 0].y;
    if (y0 == y1) continue;
    int direction = y1 > y0 ? 1 : -1;
    if (first == 0)
      first = direction;
    else if (direction != last)
      ++changes;
    last = direction;
  }
  if (first == 0) return true;  // all on one row: no row has crossings
  if (last != first) ++changes;
  if (changes != 2) return false;

  thread_local std::vector<Edge> up, down;
  up.clear();
  down.clear();
  for (std::size_t i = 0; i < f.size(); ++i) {
    POINTL p = f[i], q = f[i + 1 < f.size() ? i + 1 : 0];
    if (p.y == q.y) continue;
    bool rising = q.y > p.y;
    if (!rising) std::swap(p, q);
    if (q.y <= low || p.y > high) continue;
    Edge e;
    e.y0 = p.y;
    e.y1 = q.y;
    e.dy = i64{q.y} - p.y;
    e.direction = rising ? 1 : -1;
    StartEdge(e, p, q, std::max<i64>(low, p.y));
    (rising ? up : down).push_back(e);
  }
  // Each chain's edges follow one another upward, so in order of their lowest row they
  // tile the figure's height.
  auto lower = [](const Edge &a, const Edge &b) { return a.y0 < b.y0; };
  std::sort(up.begin(), up.end(), lower);
  std::sort(down.begin(), down.end(), lower);
  std::size_t u = 0, d = 0;
  for (i64 y = low; y <= high; ++y) {
    while (u < up.size() && y >= up[u].y1) ++u;
    while (d < down.size() && y >= down[d].y1) ++d;
    if (u == up.size() || d == down.size()) break;  // above the figure
    Crossing a{up[u].q, up[u].r, up[u].dy, 1}, b{down[d].q, down[d].r, down[d].dy, -1};
    if (Before(b, a)) std::swap(a, b);
    i64 x0 = std::max<i64>(a.q + (a.r != 0), canvas.clip.xLeft);
    i64 x1 = std::min<i64>(b.q, canvas.clip.xRight - 1);
    if (x0 <= x1) canvas.Span(static_cast<LONG>(y), static_cast<LONG>(x0), static_cast<LONG>(x1), rgb);
    NextRow(up[u]);
    NextRow(down[d]);
  }
  return true;
}

// Every pel whose centre lies inside a figure, or on its edge, row by row.
void FillInterior(const Canvas &canvas, std::span<const Figure> figures, bool winding, std::uint32_t rgb,
                  i64 low, i64 high) {
  low = std::max<i64>(low, canvas.clip.yBottom);
  high = std::min<i64>(high, canvas.clip.yTop - 1);
  if (low > high) return;
  if (figures.size() == 1 && FillMonotone(canvas, figures[0], rgb, low, high)) return;
  // Kept from area to area, so that filling allocates nothing once warmed up.
  thread_local std::vector<Edge> edges;
  thread_local std::vector<Crossing> crossings;
  CollectEdges(figures, low, high, &edges);
  for (i64 y = low; y <= high; ++y) {
    crossings.clear();
    for (Edge &e : edges) {
      if (y < e.y0 || y >= e.y1) continue;
      crossings.push_back({e.q, e.r, e.dy, e.direction});
      NextRow(e);
    }
    if (crossings.size() == 2) {  // every row of a convex figure
      if (Before(crossings[1], crossings[0])) std::swap(crossings[0], crossings[1]);
    } else {
      std::sort(crossings.begin(), crossings.end(), Before);
    }
    int wind = 0;
    for (std::size_t i = 0; i + 1 < crossings.size(); ++i) {
      wind += winding ? crossings[i].direction : 1;
      bool inside = winding ? wind != 0 : (wind & 1) != 0;
      if (!inside) continue;
      i64 x0 = crossings[i].q + (crossings[i].r != 0);  // the first pel centre at or after it
      i64 x1 = crossings[i + 1].q;
      x0 = std::max<i64>(x0, canvas.clip.xLeft);
      x1 = std::min<i64>(x1, canvas.clip.xRight - 1);
      if (x0 <= x1) canvas.Span(static_cast<LONG>(y), static_cast<LONG>(x0), static_cast<LONG>(x1), rgb);
    }
  }
}

}  // namespace

void FillArea(const Canvas &canvas, std::span<const Figure> figures, bool winding, std::uint32_t rgb) {
  if (canvas.Empty()) return;
  // A figure that runs up once and down once crosses each row twice at most, so the rule
  // cannot change what it covers.
  if (figures.size() == 1 && FillOctilinearFigure(canvas, figures[0], rgb)) return;
  i64 low = INT64_MAX, high = INT64_MIN;
  for (const Figure &f : figures)
    for (const POINTL &p : f) low = std::min<i64>(low, p.y), high = std::max<i64>(high, p.y);
  FillInterior(canvas, figures, winding, rgb, low, high);
  for (const Figure &f : figures)
    for (std::size_t i = 0; i < f.size(); ++i) DrawLine(canvas, f[i], f[i + 1 < f.size() ? i + 1 : 0], rgb);
}

void FillRect(const Canvas &canvas, const RECTL &rect, std::uint32_t rgb) {
  RECTL r = Intersect(rect, canvas.clip);
  if (r.xLeft >= r.xRight) return;
  const LONG n = r.xRight - r.xLeft;
  // Buffer rows run downward as y goes up: the top row comes first.
  FillPelRows(canvas.At(r.xLeft, r.yTop - 1), canvas.width, r.yTop - r.yBottom, n, rgb);
}

}  // namespace os2gpi
