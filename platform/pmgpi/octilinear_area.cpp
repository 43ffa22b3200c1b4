#include "pmgpi/octilinear_area.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace os2gpi {
namespace {

using i64 = std::int64_t;

// What the figure's edges tell of its shape.
struct Shape {
  i64 low = INT64_MAX, high = INT64_MIN;  // its lowest and highest row
  i64 left = INT64_MAX, right = INT64_MIN;
  std::size_t bottom = 0;  // the first rising edge after the falling ones: it starts at the lowest vertex
  bool level = true;       // every edge level: the figure lies on one row
};

// True when every edge runs level, upright or at 45 degrees and the edges that are not
// level change direction exactly twice round the figure (or there are none).
bool Octilinear(const Figure &f, Shape *shape) {
  int changes = 0, first = 0, last = 0;
  std::size_t firstIndex = 0;
  const std::size_t n = f.size();
  for (std::size_t i = 0; i < n; ++i) {
    POINTL p = f[i], q = f[i + 1 < n ? i + 1 : 0];
    shape->low = std::min<i64>(shape->low, p.y);
    shape->high = std::max<i64>(shape->high, p.y);
    shape->left = std::min<i64>(shape->left, p.x);
    shape->right = std::max<i64>(shape->right, p.x);
    i64 dx = i64{q.x} - p.x, dy = i64{q.y} - p.y;
    if (dy == 0) continue;
    if (dx != 0 && dx != dy && dx != -dy) return false;
    int direction = dy > 0 ? 1 : -1;
    if (first == 0) {
      first = direction;
      firstIndex = i;
    } else if (direction != last) {
      ++changes;
      if (direction > 0) shape->bottom = i;
    }
    last = direction;
  }
  if (first == 0) return true;
  if (last != first) {
    ++changes;
    if (first > 0) shape->bottom = firstIndex;
  }
  shape->level = false;
  return changes == 2;
}

// One side of the boundary, followed upward from the lowest vertex to the top: round the
// figure forward (the edges that rise) or backward (the edges that fall, seen upward).
// Every lattice point it passes is a pel that a line along its edges draws.
class Side {
 public:
  Side(const Figure &f, std::size_t bottom, bool forward)
      : points_(f.data()), n_(f.size()), at_(bottom), forward_(forward) {}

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
    if (forward_) return i + 1 < n_ ? i + 1 : 0;
    return i > 0 ? i - 1 : n_ - 1;
  }
  // The edge from points_[at_] on: its end and its slope (0 when level or upright).
  void Take() {
    POINTL p = points_[at_], q = points_[Next(at_)];
    endX_ = q.x;
    endY_ = q.y;
    step_ = q.y == p.y ? 0 : q.x > p.x ? 1 : q.x < p.x ? -1 : 0;
  }
  static void Widen(i64 x, i64 *left, i64 *right) {
    *left = std::min(*left, x);
    *right = std::max(*right, x);
  }

  const POINTL *points_;
  std::size_t n_;
  std::size_t at_;  // the current edge runs from points_[at_] to points_[Next(at_)]
  bool forward_;
  bool done_ = false;
  i64 x_ = 0, step_ = 0, endX_ = 0, endY_ = 0;
};

// Writes the runs of the rows of the clip, from a row upward. The canvas is copied into
// locals, so that the stores need not be taken for changes to it.
class Runs {
 public:
  Runs(const Canvas &canvas, i64 y, std::uint32_t rgb)
      : pels_(canvas.pels), width_(canvas.width), left_(canvas.clip.xLeft), right_(canvas.clip.xRight - 1), rgb_(rgb) {
    // Buffer rows run downward as y goes up.
    row_ = (canvas.height - 1 - (canvas.originY + y)) * std::ptrdiff_t{canvas.width} + canvas.originX;
  }

  // Pels x0..x1 of the current row, cut to the clip's columns; then up to the next row.
  void Fill(i64 x0, i64 x1) {
    Put(pels_, row_, x0, x1, left_, right_, rgb_);
    row_ -= width_;
  }

  // The next rows, each from one side's crossing to the other's: a starts at xa and moves
  // by sa a row, b at xb by sb. Locals only, so that the loop keeps everything in registers.
  void Band(i64 xa, i64 sa, i64 xb, i64 sb, i64 rows) {
    std::uint32_t *const pels = pels_;
    const std::ptrdiff_t width = width_;
    const i64 left = left_, right = right_;
    const std::uint32_t rgb = rgb_;
    std::ptrdiff_t row = row_;
    for (i64 i = 0; i < rows; ++i, xa += sa, xb += sb, row -= width)
      Put(pels, row, std::min(xa, xb), std::max(xa, xb), left, right, rgb);
    row_ = row;
  }

 private:
  static void Put(std::uint32_t *pels, std::ptrdiff_t row, i64 x0, i64 x1, i64 left, i64 right,
                  std::uint32_t rgb) {
    x0 = std::max(x0, left);
    x1 = std::min(x1, right);
    if (x0 > x1) return;
    std::uint32_t *pel = pels + (row + x0);
    i64 n = x1 - x0 + 1;
    if (n == 1) {
      *pel = rgb;
      return;
    }
    // Most rows of a segment are two to four pels: two pairs, overlapping where need be.
    const std::uint64_t pair = rgb * 0x100000001u;
    if (n <= 4) {
      std::memcpy(pel, &pair, sizeof pair);
      std::memcpy(pel + n - 2, &pair, sizeof pair);
      return;
    }
    for (i64 i = 0; i < n; ++i) pel[i] = rgb;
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

  Side up(f, shape.bottom, true), down(f, shape.bottom, false);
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
