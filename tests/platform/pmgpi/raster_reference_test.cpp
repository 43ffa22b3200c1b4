// The fast rasteriser against the plain one, pel for pel: lines and areas of every slope,
// convex and self-crossing figures, several figures at once, clipped by the buffer and by a
// clip rectangle, with coordinates small and as large as a LONG holds. Figures whose edges
// run only level, upright and at 45 degrees (bars, boxes, bevelled digit segments) have a
// path of their own, and cases of their own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "pmgpi/raster.h"
#include "tests/support/raster_reference.h"

namespace {

constexpr int kWidth = 40, kHeight = 30;
constexpr std::uint32_t kPaper = 0x123456, kInk = 0xABCDEF;

struct Case {
  const char *name;
  int near;        // coordinates mostly within this distance of the buffer
  int farPercent;  // how often a coordinate is any 32-bit value instead
};

class Drawing {
 public:
  explicit Drawing(std::uint32_t seed, const Case &c) : random_(seed), case_(c) {}

  LONG Coordinate() {
    if (int(random_() % 100) < case_.farPercent) return static_cast<LONG>(random_());
    return static_cast<LONG>(random_() % (2 * case_.near + kWidth)) - case_.near;
  }
  os2gpi::Figure Figure() {
    os2gpi::Figure f(1 + random_() % 7);
    for (POINTL &p : f) p = {Coordinate(), Coordinate()};
    return f;
  }
  // The end of a level, upright or diagonal line from p.
  POINTL OctilinearStep(POINTL p) {
    int sx = int(random_() % 3) - 1, sy = int(random_() % 3) - 1;
    return Step(p, sx, sy, Length());
  }
  // A walk of level, upright and diagonal steps, closed by a diagonal and a straight step.
  os2gpi::Figure OctilinearWalk() {
    os2gpi::Figure f{{Coordinate(), Coordinate()}};
    for (int steps = 1 + random_() % 5; steps > 0; --steps) f.push_back(OctilinearStep(f.back()));
    POINTL last = f.back(), start = f.front();
    std::int64_t dx = std::int64_t{start.x} - last.x, dy = std::int64_t{start.y} - last.y;
    std::int64_t diagonal = std::min(dx < 0 ? -dx : dx, dy < 0 ? -dy : dy);
    f.push_back(Step(last, (dx > 0) - (dx < 0), (dy > 0) - (dy < 0), diagonal));
    if (random_() & 1) std::reverse(f.begin(), f.end());
    return f;
  }
  // A box with its corners cut at 45 degrees, as a digit's segments are; cuts larger than
  // the box make it cross itself, and a box may have no height or width at all.
  os2gpi::Figure BevelledBox() {
    auto inset = [](LONG v) { return std::clamp<LONG>(v, INT32_MIN + 4, INT32_MAX - 4); };
    LONG x0 = inset(Coordinate()), y0 = inset(Coordinate());
    LONG x1 = Step({x0, y0}, 1, 0, Length()).x, y1 = Step({x0, y0}, 0, 1, Length()).y;
    LONG cut[4];
    for (LONG &c : cut) c = LONG(random_() % 4);
    os2gpi::Figure f{{x0 + cut[0], y0}, {x1 - cut[1], y0}, {x1, y0 + cut[1]}, {x1, y1 - cut[2]},
                     {x1 - cut[2], y1}, {x0 + cut[3], y1}, {x0, y1 - cut[3]}, {x0, y0 + cut[0]}};
    std::rotate(f.begin(), f.begin() + random_() % 8, f.end());  // start anywhere round it
    if (random_() % 4 == 0) f.erase(f.begin() + random_() % 8);  // or cut a corner off
    if (random_() & 1) std::reverse(f.begin(), f.end());
    return f;
  }
  std::uint32_t Next() { return random_(); }

 private:
  std::int64_t Length() {
    if (int(random_() % 100) < case_.farPercent) return random_();
    return random_() % (case_.near + 12);
  }
  // p moved n steps of (sx, sy), shortened where it would leave what a LONG holds.
  static POINTL Step(POINTL p, int sx, int sy, std::int64_t n) {
    auto room = [](LONG v, int s) -> std::int64_t {
      return s > 0 ? std::int64_t{INT32_MAX} - v : s < 0 ? std::int64_t{v} - INT32_MIN : INT64_MAX;
    };
    n = std::min({n, room(p.x, sx), room(p.y, sy)});
    return {static_cast<LONG>(p.x + sx * n), static_cast<LONG>(p.y + sy * n)};
  }

  std::mt19937 random_;
  Case case_;
};

// The same drawing on two buffers, one by the fast rasteriser and one by the reference,
// with a random origin and a clip rectangle that may reach beyond the buffer.
struct Buffers {
  int width, height;
  std::vector<std::uint32_t> fast, plain;
  LONG ox, oy;
  RECTL clip;

  Buffers(Drawing &d, int w = kWidth, int h = kHeight)
      : width(w), height(h), fast(std::size_t(w) * h, kPaper), plain(fast) {
    ox = LONG(d.Next() % 9) - 4;
    oy = LONG(d.Next() % 9) - 4;
    clip = {LONG(d.Next() % 12) - 6, LONG(d.Next() % 12) - 6, w - LONG(d.Next() % 12) + 6,
            h - LONG(d.Next() % 12) + 6};
  }
  os2gpi::Canvas Fast() const { return Make(fast); }
  os2gpi::Canvas Plain() const { return Make(plain); }

 private:
  os2gpi::Canvas Make(const std::vector<std::uint32_t> &pels) const {
    return os2gpi::MakeCanvas(const_cast<std::uint32_t *>(pels.data()), width, height, ox, oy, clip);
  }
};

const Case kCases[] = {
    {"near the buffer", 8, 0},
    {"far beyond it", 200, 0},
    {"any 32-bit value now and then", 8, 15},
};

void ExpectSameArea(Buffers &b, const std::vector<os2gpi::Figure> &figures, bool winding, const char *name,
                    int round) {
  os2gpi::FillArea(b.Fast(), figures, winding, kInk);
  raster_reference::FillArea(b.Plain(), figures, winding, kInk);
  std::string points;
  for (const POINTL &p : figures[0]) points += " (" + std::to_string(p.x) + ", " + std::to_string(p.y) + ")";
  ASSERT_EQ(b.fast, b.plain) << name << ": round " << round << ", " << figures.size() << " figures, the first"
                             << points;
}

}  // namespace

TEST(RasterAgainstReference, LinesDrawTheSamePels) {
  for (const Case &c : kCases) {
    Drawing d(1, c);
    for (int round = 0; round < 3000; ++round) {
      Buffers b(d);
      POINTL a{d.Coordinate(), d.Coordinate()}, e{d.Coordinate(), d.Coordinate()};
      // Every other line level, upright or at 45 degrees, as outlines of bars and digits are.
      if (round & 1) e = d.OctilinearStep(a);
      os2gpi::DrawLine(b.Fast(), a, e, kInk);
      raster_reference::DrawLine(b.Plain(), a, e, kInk);
      ASSERT_EQ(b.fast, b.plain) << c.name << ": line (" << a.x << ", " << a.y << ") to (" << e.x << ", "
                                 << e.y << "), round " << round;
    }
  }
}

TEST(RasterAgainstReference, AreasFillTheSamePels) {
  for (const Case &c : kCases) {
    Drawing d(2, c);
    for (int round = 0; round < 3000; ++round) {
      Buffers b(d);
      std::vector<os2gpi::Figure> figures(1 + d.Next() % 3);
      for (os2gpi::Figure &f : figures) f = d.Figure();
      ASSERT_NO_FATAL_FAILURE(ExpectSameArea(b, figures, d.Next() & 1, c.name, round));
    }
  }
}

// Walks and bevelled boxes, mostly one figure at a time as the panel draws them.
TEST(RasterAgainstReference, LevelUprightAndDiagonalAreasFillTheSamePels) {
  for (const Case &c : kCases) {
    Drawing d(3, c);
    for (int round = 0; round < 6000; ++round) {
      Buffers b(d);
      std::vector<os2gpi::Figure> figures(d.Next() % 4 == 0 ? 2 : 1);
      for (os2gpi::Figure &f : figures) f = d.Next() & 1 ? d.BevelledBox() : d.OctilinearWalk();
      ASSERT_NO_FATAL_FAILURE(ExpectSameArea(b, figures, d.Next() & 1, c.name, round));
    }
  }
}

// Figures taller than the buffers above, most of their rows outside the clip.
TEST(RasterAgainstReference, TallAreasFillTheSamePels) {
  const Case tall{"a tall buffer", 300, 0};
  Drawing d(4, tall);
  for (int round = 0; round < 1000; ++round) {
    Buffers b(d, 6, 320);
    std::vector<os2gpi::Figure> figures{round & 1 ? d.BevelledBox() : d.OctilinearWalk()};
    ASSERT_NO_FATAL_FAILURE(ExpectSameArea(b, figures, false, tall.name, round));
  }
}

namespace {

// A digit's segments of each kind (upright on the left and on the right, level, the pointed
// middle bar) in a box at (0, 0) of cx by cy, thickness t, each closed the way the panel
// closes them (its last point first); then a bar of no height, and a bar whose far edge
// lies below its near one.
std::vector<os2gpi::Figure> PanelShapes(LONG cx, LONG cy, LONG t) {
  const LONG m = cy / 2 - t / 2;
  std::vector<os2gpi::Figure> shapes = {
      {{0, 1}, {t, t + 1}, {t, m - t}, {0, m}},
      {{t, 0}, {cx - t, 0}, {cx - 2 * t, t}, {2 * t, t}},
      {{cx, m + t}, {cx, cy - 1}, {cx - t, cy - t - 1}, {cx - t, m + 2 * t}},
      {{t, m + 2}, {t + 1, m + 3}, {cx - t - 1, m + 3}, {cx - t, m + 2}, {cx - t - 1, m + 1}, {t + 1, m + 1}},
      {{0, 0}, {10, 0}, {10, 0}, {0, 0}},
      {{0, 1}, {1, 1}, {1, 0}, {0, 0}},
  };
  for (os2gpi::Figure &f : shapes) f.insert(f.begin(), f.back());
  return shapes;
}

}  // namespace

// The panel's own shapes at each size and thickness it draws them, inside the buffer and
// across each of its edges.
TEST(RasterAgainstReference, PanelShapesFillTheSamePels) {
  const LONG sizes[][3] = {{24, 36, 2}, {20, 30, 3}, {16, 24, 4}, {6, 8, 0}};
  Drawing d(5, kCases[0]);
  int round = 0;
  for (const auto &size : sizes)
    for (os2gpi::Figure shape : PanelShapes(size[0], size[1], size[2]))
      for (LONG dx = -30; dx <= 40; dx += 7)
        for (LONG dy = -40; dy <= 30; dy += 7, ++round) {
          std::vector<os2gpi::Figure> figures{shape};
          for (POINTL &p : figures[0]) p = {p.x + dx, p.y + dy};
          Buffers b(d);
          ASSERT_NO_FATAL_FAILURE(ExpectSameArea(b, figures, false, "panel shapes", round));
        }
}
