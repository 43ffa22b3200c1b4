// Areas: the boundary belongs to the area, degenerate figures still show as lines, and the
// alternate rule leaves the doubly covered parts of a figure empty.
#include <gtest/gtest.h>

#include <vector>

#include "surface.h"

using namespace pmgpi_test;

namespace {

// Fills one figure the way the panel's segments are filled: move to the last vertex,
// then a polyline through all of them.
void Area(HPS hps, std::vector<POINTL> points, ULONG options = BA_NOBOUNDARY | BA_ALTERNATE) {
  GpiBeginArea(hps, options);
  GpiMove(hps, &points.back());
  GpiPolyLine(hps, static_cast<LONG>(points.size()), points.data());
  GpiEndArea(hps);
}

struct White : Surface {
  White(int w, int h) : Surface(w, h) {
    UseRgb(hps);
    GpiSetColor(hps, 0xFFFFFF);
  }
};

}  // namespace

TEST(Areas, RectangleIncludesItsBoundary) {
  White s(6, 5);
  Area(s.hps, {{1, 1}, {4, 1}, {4, 3}, {1, 3}});
  EXPECT_EQ(s.Picture(),
            "......\n"
            ".####.\n"
            ".####.\n"
            ".####.\n"
            "......\n");
}

TEST(Areas, DegenerateFiguresShowAsLines) {
  White s(6, 4);
  Area(s.hps, {{0, 2}, {5, 2}, {5, 2}, {0, 2}});  // zero height
  Area(s.hps, {{1, 0}, {1, 0}, {1, 1}, {1, 1}});  // zero width
  Area(s.hps, {{4, 0}, {4, 0}, {4, 0}, {4, 0}});  // a point
  EXPECT_EQ(s.Picture(),
            "......\n"
            "######\n"
            ".#....\n"
            ".#..#.\n");
}

TEST(Areas, BevelledSegmentCoversExactlyItsLatticePoints) {
  // A horizontal segment like a digit's bottom bar: top edge bevelled by 2.
  White s(10, 4);
  Area(s.hps, {{1, 0}, {8, 0}, {6, 2}, {3, 2}});
  EXPECT_EQ(s.Picture(),
            "..........\n"
            "...####...\n"
            "..######..\n"
            ".########.\n");
}

TEST(Areas, AlternateFillLeavesTheOverlapEmptyWindingFillsIt) {
  // One figure that runs round two overlapping squares in the same direction.
  std::vector<POINTL> figure{{1, 1}, {9, 1},  {9, 9},   {1, 9},  {1, 1},
                             {5, 5}, {13, 5}, {13, 13}, {5, 13}, {5, 5}};
  White alternate(15, 15), winding(15, 15);
  Area(alternate.hps, figure, BA_ALTERNATE);
  Area(winding.hps, figure, BA_WINDING);
  EXPECT_EQ(alternate.At(3, 3), 0xFFFFFFu);
  EXPECT_EQ(alternate.At(11, 11), 0xFFFFFFu);
  EXPECT_EQ(alternate.At(7, 7), kBlack);     // covered twice
  EXPECT_EQ(alternate.At(5, 7), 0xFFFFFFu);  // the overlap's boundary still belongs
  EXPECT_EQ(winding.At(7, 7), 0xFFFFFFu);
  EXPECT_EQ(winding.At(14, 14), kBlack);
}

TEST(Areas, PentagramCentreStaysEmptyUnderTheAlternateRule) {
  White s(41, 41);
  Area(s.hps, {{20, 40}, {32, 2}, {1, 26}, {39, 26}, {8, 2}});
  EXPECT_EQ(s.At(20, 20), kBlack);     // the inner pentagon
  EXPECT_EQ(s.At(20, 34), 0xFFFFFFu);  // a point of the star
  EXPECT_EQ(s.At(5, 25), 0xFFFFFFu);
  EXPECT_EQ(s.At(2, 2), kBlack);
}

TEST(Areas, SeveralFiguresOneArea) {
  White s(8, 3);
  GpiBeginArea(s.hps, BA_ALTERNATE);
  POINTL a[] = {{0, 0}, {2, 0}, {2, 2}, {0, 2}};
  POINTL b[] = {{5, 0}, {7, 0}, {7, 2}, {5, 2}};
  GpiMove(s.hps, &a[0]);
  GpiPolyLine(s.hps, 3, a + 1);
  GpiMove(s.hps, &b[0]);
  GpiPolyLine(s.hps, 3, b + 1);
  EXPECT_EQ(GpiEndArea(s.hps), GPI_OK);
  EXPECT_EQ(s.Picture(), "###..###\n###..###\n###..###\n");
}

TEST(Areas, LinesInsideAnAreaDrawNothingUntilItEnds) {
  White s(4, 4);
  GpiBeginArea(s.hps, BA_BOUNDARY);
  POINTL p[] = {{0, 0}, {3, 0}, {3, 3}};
  GpiMove(s.hps, &p[0]);
  GpiLine(s.hps, &p[1]);
  GpiLine(s.hps, &p[2]);
  EXPECT_EQ(s.Count(0xFFFFFF), 0);
  EXPECT_EQ(GpiEndArea(s.hps), GPI_OK);
  EXPECT_EQ(s.Picture(), "...#\n..##\n.###\n####\n");
  EXPECT_EQ(GpiEndArea(s.hps), GPI_ERROR);
}

TEST(Areas, ClippedAtTheClipRectangle) {
  os2gpi::PixelBuffer buffer;
  buffer.ResizeKeepingTopLeft(6, 6);
  HPS hps = os2gpi::CreateWindowPS(&buffer, 0, 0, RECTL{2, 2, 4, 5});
  UseRgb(hps);
  GpiSetColor(hps, 0xFFFFFF);
  Area(hps, {{-10, -10}, {100, -10}, {100, 100}, {-10, 100}});
  EXPECT_EQ(std::count(buffer.pels.begin(), buffer.pels.end(), 0xFFFFFFu), 6);
  EXPECT_EQ(buffer.pels[(5 - 2) * 6 + 2], 0xFFFFFFu);
  EXPECT_EQ(buffer.pels[(5 - 4) * 6 + 3], 0xFFFFFFu);
  os2gpi::DestroyWindowPS(hps);
}

namespace {

// Inside the closed figure by the alternate rule, or on its boundary.
bool CoversAlternate(const std::vector<POINTL> &f, double px, double py) {
  bool inside = false;
  for (std::size_t i = 0; i < f.size(); ++i) {
    POINTL a = f[i], b = f[(i + 1) % f.size()];
    double cross = double(b.x - a.x) * (py - a.y) - double(b.y - a.y) * (px - a.x);
    if (cross == 0 && px >= std::min(a.x, b.x) && px <= std::max(a.x, b.x) && py >= std::min(a.y, b.y) &&
        py <= std::max(a.y, b.y))
      return true;
    if ((a.y > py) != (b.y > py) && px < a.x + (py - a.y) * (b.x - a.x) / double(b.y - a.y)) inside = !inside;
  }
  return inside;
}

// Within half a pel of an edge, measured across the edge's major axis.
bool NearEdge(const std::vector<POINTL> &f, int px, int py) {
  for (std::size_t i = 0; i < f.size(); ++i) {
    POINTL a = f[i], b = f[(i + 1) % f.size()];
    long dx = b.x - a.x, dy = b.y - a.y;
    if (std::abs(dx) >= std::abs(dy)) {
      if (px < std::min(a.x, b.x) || px > std::max(a.x, b.x)) continue;
      double y = dx ? a.y + double(px - a.x) * dy / dx : a.y;
      if (std::abs(y - py) <= 0.5) return true;
    } else {
      if (py < std::min(a.y, b.y) || py > std::max(a.y, b.y)) continue;
      double x = a.x + double(py - a.y) * dx / dy;
      if (std::abs(x - px) <= 0.5) return true;
    }
  }
  return false;
}

}  // namespace

TEST(Areas, RandomFiguresCoverTheirInsideAndNothingFarFromIt) {
  std::uint32_t seed = 12345;
  auto next = [&](int n) {
    seed = seed * 1103515245 + 12345;
    return static_cast<LONG>((seed >> 16) % static_cast<std::uint32_t>(n));
  };
  for (int round = 0; round < 60; ++round) {
    std::vector<POINTL> figure(3 + next(6));
    for (POINTL &p : figure) p = {next(40) - 5, next(40) - 5};  // some beyond the edges
    White s(30, 30);
    Area(s.hps, figure);
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 30; ++x) {
        bool lit = s.At(x, y) != kBlack, covered = CoversAlternate(figure, x, y);
        ASSERT_TRUE(lit || !covered) << "round " << round << " pel " << x << "," << y << " left out";
        ASSERT_TRUE(!lit || covered || NearEdge(figure, x, y))
            << "round " << round << " pel " << x << "," << y;
      }
  }
}
