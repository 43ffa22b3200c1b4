#include "pmgpi/octilinear_area.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace os2gpi {
namespace {

using i64 = std::int64_t;

// What the figure's edges tell of its shape.
struct Shape {
  i64 low, high;       // its lowest and highest row
  i64 left, right;     // its leftmost and rightmost column
  std::size_t bottom;  // the first rising edge after the falling ones: it starts at the lowest vertex
  bool level;          // every edge level: the figure lies on one row
};

// True when every edge runs level, upright or at 45 degrees and the edges that are not
// level change direction exactly twice round the figure (or there are none). The figure
// has a point at least.
bool Octilinear(const Figure &f, Shape *shape) {
  int changes = 0, first = 0, last = 0;
  std::size_t firstIndex = 0, bottom = 0;
  LONG low = f[0].y, high = f[0].y, left = f[0].x, right = f[0].x;
  const std::size_t n = f.size();
  for (std::size_t i = 0; i < n; ++i) {
    POINTL p = f[i], q = f[i + 1 < n ? i + 1 : 0];
    low = std::min(low, p.y);
    high = std::max(high, p.y);
    left = std::min(left, p.x);
    right = std::max(right, p.x);
    i64 dx = i64{q.x} - p.x, dy = i64{q.y} - p.y;
    if (dy == 0) continue;
    if (dx != 0 && dx != dy && dx != -dy) return false;
    int direction = dy > 0 ? 1 : -1;
    if (first == 0) {
      first = direction;
      firstIndex = i;
    } else if (direction != last) {
      ++changes;
      if (direction > 0) bottom = i;
    }
    last = direction;
  }
  if (first != 0 && last != first) {
    ++changes;
    if (first > 0) bottom = firstIndex;
  }
  *shape = Shape{low, high, left, right, bottom, first == 0};
  return first == 0 || changes == 2;
}

// One side of the boundary, followed upward from the lowest vertex to the top: round the
// figure forward (the edges that rise) or backward (the edges that fall, seen upward).
// Every lattice point it passes is a pel that a line along its edges draws.
template <bool kForward>
class Side {
 public:
  Side(const Figure &f, std::size_t bottom) : points_(f.data()), n_(f.size()), at_(bottom) {}

  // Onto the edge that reaches row y first, leaving below the edges that lie wholly below.
  void Start(i64 y) {
    while (points_[Next(at_)].y < y) at_ = Next(at_);
    Take();
    x_ = points_[at_].x + (y - points_[at_].y) * step_;
  }

  // Widens [*left, *right] by the side's pels on row y, the row x is on: where it crosses
  // the row, and every vertex and level edge it reaches on it. Stops at the top, where the
  // next edge would turn back down.
  void Row(i64 y, i64 *left, i64 *right) {
    Widen(x_, left, right);
    while (endY_ == y && !done_) {
      Widen(endX_, left, right);
      at_ = Next(at_);
      if (points_[Next(at_)].y < points_[at_].y) {
        done_ = true;
        break;
      }
      Take();
      x_ = points_[at_].x;
    }
  }

  // Up by rows rows, all before the edge's end.
  void Advance(i64 rows) { x_ += rows * step_; }
  i64 X() const { return x_; }
  i64 Slope() const { return step_; }
  i64 EndY() const { return endY_; }

 private:
  std::size_t Next(std::size_t i) const {
    if constexpr (kForward) return i + 1 == n_ ? 0 : i + 1;
    return (i == 0 ? n_ : i) - 1;
  }
  // The edge from points_[at_] on: its end and its slope (0 when level or upright).
  void Take() {
    POINTL p = points_[at_], q = points_[Next(at_)];
    endX_ = q.x;
    endY_ = q.y;
    step_ = q.y == p.y ? 0 : i64{q.x > p.x} - i64{q.x < p.x};
  }
  static void Widen(i64 x, i64 *left, i64 *right) {
    *left = std::min(*left, x);
    *right = std::max(*right, x);
  }

  const POINTL *points_;
  std::size_t n_;
  std::size_t at_;  // the current edge runs from points_[at_] to points_[Next(at_)]
  bool done_ = false;
  i64 x_ = 0, step_ = 0, endX_ = 0, endY_ = 0;
};

// n > 0 pels from pel on. Most rows of a segment are one to four pels: a single pel, or
// two pairs that overlap where need be, with no loop.
void StoreRun(std::uint32_t *pel, i64 n, std::uint32_t rgb) {
  if (n == 1) {
    *pel = rgb;
    return;
  }
  const std::uint64_t pair = rgb * 0x100000001u;
  if (n <= 4) {
    std::memcpy(pel, &pair, sizeof pair);
    std::memcpy(pel + n - 2, &pair, sizeof pair);
    return;
  }
  for (i64 i = 0; i < n; ++i) pel[i] = rgb;
}

// Writes the runs of the rows of the clip, from a row upward. The canvas is copied into
// members, so that the stores need not be taken for changes to it.
class Runs {
 public:
  Runs(const Canvas &canvas, i64 y, std::uint32_t rgb)
      : pels_(canvas.pels),
        width_(canvas.width),
        left_(canvas.clip.xLeft),
        right_(canvas.clip.xRight - 1),
        rgb_(rgb) {
    // Buffer rows run downward as y goes up.
    row_ = (canvas.height - 1 - (canvas.originY + y)) * std::ptrdiff_t{canvas.width} + canvas.originX;
  }

  // Pels x0..x1 of the current row, cut to the clip's columns; then up to the next row.
  void Fill(i64 x0, i64 x1) {
    x0 = std::max(x0, left_);
    x1 = std::min(x1, right_);
    if (x0 <= x1) StoreRun(pels_ + (row_ + x0), x1 - x0 + 1, rgb_);
    row_ -= width_;
  }

  // The next rows rows, each from one side's crossing to the other's: a starts at xa and
  // moves by sa a row, b at xb by sb.
  void Band(i64 xa, i64 sa, i64 xb, i64 sb, i64 rows) {
    if (rows <= 0) return;
    // Their distance changes linearly, so a side left of the other at both ends of the
    // band is left of it throughout, and each end of the run is furthest out at an end.
    const i64 lastA = xa + (rows - 1) * sa, lastB = xb + (rows - 1) * sb;
    if ((xa <= xb) == (lastA <= lastB)) {
      if (xa > xb) std::swap(xa, xb), std::swap(sa, sb);
      if (std::min(xa, xa + (rows - 1) * sa) >= left_ && std::max(xb, xb + (rows - 1) * sb) <= right_) {
        Inside(xa, sa, xb - xa + 1, sb - sa, rows);
        return;
      }
    }
    for (i64 i = 0; i < rows; ++i, xa += sa, xb += sb) Fill(std::min(xa, xb), std::max(xa, xb));
  }

 private:
  // Rows of n pels from x0, n growing by dn and x0 moving by s0 a row, all inside the clip.
  void Inside(i64 x0, i64 s0, i64 n, i64 dn, i64 rows) {
    std::uint32_t *pel = pels_ + (row_ + x0);
    const std::ptrdiff_t stride = s0 - width_;
    const std::uint32_t rgb = rgb_;
    for (i64 i = 0; i < rows; ++i, pel += stride, n += dn) StoreRun(pel, n, rgb);
    row_ -= rows * width_;
  }

  std::uint32_t *pels_;
  std::ptrdiff_t width_;
  i64 left_, right_;
  std::uint32_t rgb_;
  std::ptrdiff_t row_;  // the buffer index of x = 0 on the current row
};

}  // namespace

bool FillOctilinearFigure(const Canvas &canvas, const Figure &f, std::uint32_t rgb) {
  Shape shape;
  if (f.empty() || !Octilinear(f, &shape)) return false;
  const i64 low = std::max<i64>(shape.low, canvas.clip.yBottom);
  const i64 high = std::min<i64>(shape.high, canvas.clip.yTop - 1);
  if (low > high) return true;  // nothing of it inside the clip
  Runs runs(canvas, low, rgb);
  if (shape.level) {  // a closed path along one row covers the row from end to end
    runs.Fill(shape.left, shape.right);
    return true;
  }

  Side<true> up(f, shape.bottom);
  Side<false> down(f, shape.bottom);
  up.Start(low);
  down.Start(low);
  for (i64 y = low;;) {
    // A row on which either side may reach a vertex.
    i64 left = INT64_MAX, right = INT64_MIN;
    up.Row(y, &left, &right);
    down.Row(y, &left, &right);
    runs.Fill(left, right);
    if (y == high) break;
    // The rows before either side's next vertex, which each side crosses once.
    const i64 next = std::min({up.EndY(), down.EndY(), high});
    runs.Band(up.X() + up.Slope(), up.Slope(), down.X() + down.Slope(), down.Slope(), next - y - 1);
    up.Advance(next - y);
    down.Advance(next - y);
    y = next;
  }
  return true;
}

}  // namespace os2gpi
