// The panel's hundreds digit, drawn the way its figures are drawn (trace in the current
// colour, set the segment's colour, fill with the boundary included): every segment
// lights exactly the pels whose centres lie inside or on its polygon, in its own colour.
#include <gtest/gtest.h>

#include <vector>

#include "surface.h"

using namespace pmgpi_test;

namespace {

using Polygon = std::vector<POINTL>;

// Box (5, 5, 24, 36), thickness 2, in the order e, d, c, b, a, f, g.
const Polygon kSegments[] = {
    {{5, 6}, {7, 8}, {7, 20}, {5, 22}},
    {{7, 5}, {27, 5}, {25, 7}, {9, 7}},
    {{29, 6}, {29, 22}, {27, 20}, {27, 8}},
    {{29, 24}, {29, 40}, {27, 38}, {27, 26}},
    {{7, 41}, {27, 41}, {25, 39}, {9, 39}},
    {{5, 40}, {5, 24}, {7, 26}, {7, 38}},
    {{7, 24}, {8, 25}, {26, 25}, {27, 24}, {26, 23}, {8, 23}},
};

bool OnEdge(POINTL p, POINTL a, POINTL b) {
  long cross = static_cast<long>(b.x - a.x) * (p.y - a.y) - static_cast<long>(b.y - a.y) * (p.x - a.x);
  return cross == 0 && p.x >= std::min(a.x, b.x) && p.x <= std::max(a.x, b.x) && p.y >= std::min(a.y, b.y) &&
         p.y <= std::max(a.y, b.y);
}

// Inside or on the closed polygon (crossing number for the inside).
bool Covers(const Polygon &poly, POINTL p) {
  bool inside = false;
  for (std::size_t i = 0; i < poly.size(); ++i) {
    POINTL a = poly[i], b = poly[(i + 1) % poly.size()];
    if (OnEdge(p, a, b)) return true;
    if ((a.y > p.y) != (b.y > p.y)) {
      double x = a.x + static_cast<double>(p.y - a.y) * (b.x - a.x) / (b.y - a.y);
      if (p.x < x) inside = !inside;
    }
  }
  return inside;
}

void DrawSegment(HPS hps, Polygon p, LONG colour) {
  GpiMove(hps, &p[0]);
  for (std::size_t i = 1; i < p.size(); ++i) GpiLine(hps, &p[i]);
  GpiSetColor(hps, colour);
  GpiBeginArea(hps, BA_NOBOUNDARY | BA_ALTERNATE);
  GpiMove(hps, &p.back());
  GpiPolyLine(hps, static_cast<LONG>(p.size()), p.data());
  GpiEndArea(hps);
}

}  // namespace

TEST(Segments, HundredsDigitLightsExactlyItsVertexTable) {
  constexpr std::uint32_t kLit = 0x00FFFF, kDim = 0x008080;
  // The digit 1: b and c lit (segments 3 and 4 of the order), the rest dimmed.
  const bool lit[] = {false, false, true, true, false, false, false};
  Surface s(40, 48);
  UseRgb(s.hps);
  GpiSetColor(s.hps, 0xFF0000);  // the caller's colour, in which the first trace is drawn
  for (int i = 0; i < 7; ++i) DrawSegment(s.hps, kSegments[i], lit[i] ? kLit : kDim);
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 40; ++x) {
      std::uint32_t expected = kBlack;
      for (int i = 0; i < 7; ++i)
        if (Covers(kSegments[i], {x, y})) expected = lit[i] ? kLit : kDim;
      ASSERT_EQ(s.At(x, y), expected) << "pel " << x << "," << y;
    }
  EXPECT_EQ(s.Count(0xFF0000), 0);
}

TEST(Segments, MiddleBarIsThreeRowsHighAndPointed) {
  Surface s(40, 48);
  UseRgb(s.hps);
  DrawSegment(s.hps, kSegments[6], 0x00FFFF);
  std::string rows;
  for (int y = 25; y >= 23; --y) {
    for (int x = 6; x <= 28; ++x) rows += s.At(x, y) ? '#' : '.';
    rows += '\n';
  }
  EXPECT_EQ(rows,
            "..###################..\n"
            ".#####################.\n"
            "..###################..\n");
  EXPECT_EQ(s.Count(0x00FFFF), 19 + 21 + 19);
}

TEST(Segments, ZeroHeightMeterSegmentsAreLines) {
  // The panel's vertical meter: s = 0, ten lines from x 40 to x 50 at y 50, 52, ... 68.
  Surface s(60, 80);
  UseRgb(s.hps);
  for (LONG i = 0; i < 10; ++i) {
    LONG y = 50 + 2 * i;
    DrawSegment(s.hps, {{40, y}, {50, y}, {50, y}, {40, y}}, 0x00FFFF);
  }
  for (int y = 0; y < 80; ++y)
    for (int x = 0; x < 60; ++x) {
      bool on = x >= 40 && x <= 50 && y >= 50 && y <= 68 && (y - 50) % 2 == 0;
      ASSERT_EQ(s.At(x, y), on ? 0x00FFFFu : kBlack) << x << "," << y;
    }
}

TEST(Segments, InvertedSideBySideMeterSegmentsStillFill) {
  // The panel's second meter: segments from y 25 down to y 24, 2 pels wide.
  Surface s(160, 30);
  UseRgb(s.hps);
  DrawSegment(s.hps, {{120, 25}, {121, 25}, {121, 24}, {120, 24}}, 0x00FFFF);
  EXPECT_EQ(s.Count(0x00FFFF), 4);
  EXPECT_EQ(s.At(120, 24), 0x00FFFFu);
  EXPECT_EQ(s.At(121, 25), 0x00FFFFu);
}
