// The fast rasteriser against the plain one, pel for pel: lines and areas of every slope,
// convex and self-crossing figures, several figures at once, clipped by the buffer and by a
// clip rectangle, with coordinates small and as large as a LONG holds.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "pmgpi/raster.h"
#include "tests/support/raster_reference.h"

namespace {

constexpr int kWidth = 40, kHeight = 30;
constexpr std::uint32_t kPaper = 0x123456, kInk = 0xABCDEF;

struct Case {
  const char *name;
  int near;         // coordinates mostly within this distance of the buffer
  int farPercent;   // how often a coordinate is any 32-bit value instead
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
  std::uint32_t Next() { return random_(); }

 private:
  std::mt19937 random_;
  Case case_;
};

struct Buffers {
  std::vector<std::uint32_t> fast = std::vector<std::uint32_t>(kWidth * kHeight, kPaper);
  std::vector<std::uint32_t> plain = fast;
  os2gpi::Canvas Fast(LONG ox, LONG oy, const RECTL &clip) {
    return os2gpi::MakeCanvas(fast.data(), kWidth, kHeight, ox, oy, clip);
  }
  os2gpi::Canvas Plain(LONG ox, LONG oy, const RECTL &clip) {
    return os2gpi::MakeCanvas(plain.data(), kWidth, kHeight, ox, oy, clip);
  }
};

const Case kCases[] = {
    {"near the buffer", 8, 0},
    {"far beyond it", 200, 0},
    {"any 32-bit value now and then", 8, 15},
};

}  // namespace

TEST(RasterAgainstReference, LinesDrawTheSamePels) {
  for (const Case &c : kCases) {
    Drawing d(1, c);
    for (int round = 0; round < 3000; ++round) {
      Buffers b;
      LONG ox = LONG(d.Next() % 9) - 4, oy = LONG(d.Next() % 9) - 4;
      RECTL clip{LONG(d.Next() % 12) - 6, LONG(d.Next() % 12) - 6, kWidth - LONG(d.Next() % 12) + 6,
                 kHeight - LONG(d.Next() % 12) + 6};
      POINTL a{d.Coordinate(), d.Coordinate()}, e{d.Coordinate(), d.Coordinate()};
      os2gpi::DrawLine(b.Fast(ox, oy, clip), a, e, kInk);
      raster_reference::DrawLine(b.Plain(ox, oy, clip), a, e, kInk);
      ASSERT_EQ(b.fast, b.plain) << c.name << ": line (" << a.x << ", " << a.y << ") to (" << e.x
                                 << ", " << e.y << "), round " << round;
    }
  }
}

TEST(RasterAgainstReference, AreasFillTheSamePels) {
  for (const Case &c : kCases) {
    Drawing d(2, c);
    for (int round = 0; round < 3000; ++round) {
      Buffers b;
      LONG ox = LONG(d.Next() % 9) - 4, oy = LONG(d.Next() % 9) - 4;
      RECTL clip{LONG(d.Next() % 12) - 6, LONG(d.Next() % 12) - 6, kWidth - LONG(d.Next() % 12) + 6,
                 kHeight - LONG(d.Next() % 12) + 6};
      std::vector<os2gpi::Figure> figures(1 + d.Next() % 3);
      for (os2gpi::Figure &f : figures) f = d.Figure();
      bool winding = d.Next() & 1;
      os2gpi::FillArea(b.Fast(ox, oy, clip), figures, winding, kInk);
      raster_reference::FillArea(b.Plain(ox, oy, clip), figures, winding, kInk);
      ASSERT_EQ(b.fast, b.plain) << c.name << ": round " << round << ", " << figures.size()
                                 << " figures, first of " << figures[0].size() << " points";
    }
  }
}
