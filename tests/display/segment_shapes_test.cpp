// The figures' geometry: the vertex tables of the digit and meter segments and which
// segments a digit lights.
#include <gtest/gtest.h>

#include <vector>

#include "display/figures.h"

namespace {

using Points = std::vector<std::pair<LONG, LONG>>;

Points DigitSegment(const FigureBox &box, LONG thickness, LONG segment) {
  POINTL points[FIGURE_MAX_VERTICES] = {};
  LONG count = SegmentVertices(&box, thickness, segment, points);
  Points result;
  for (LONG i = 0; i < count; i++) result.emplace_back(points[i].x, points[i].y);
  return result;
}

Points BarSegment(const FigureBox &box, LONG segment, LONG vertical) {
  POINTL points[FIGURE_MAX_VERTICES] = {};
  LONG count = BarSegmentVertices(&box, segment, vertical, points);
  Points result;
  for (LONG i = 0; i < count; i++) result.emplace_back(points[i].x, points[i].y);
  return result;
}

TEST(SegmentShapes, HundredsDigitGivesTheWorkedVertexTable) {
  const FigureBox box = {5, 5, 24, 36};
  const Points expected[SEGMENT_COUNT] = {
      {{5, 6}, {7, 8}, {7, 20}, {5, 22}},                         // e
      {{7, 5}, {27, 5}, {25, 7}, {9, 7}},                         // d
      {{29, 6}, {29, 22}, {27, 20}, {27, 8}},                     // c
      {{29, 24}, {29, 40}, {27, 38}, {27, 26}},                   // b
      {{7, 41}, {27, 41}, {25, 39}, {9, 39}},                     // a
      {{5, 40}, {5, 24}, {7, 26}, {7, 38}},                       // f
      {{7, 24}, {8, 25}, {26, 25}, {27, 24}, {26, 23}, {8, 23}},  // g
  };
  for (LONG segment = 0; segment < SEGMENT_COUNT; segment++) {
    EXPECT_EQ(DigitSegment(box, 2, segment), expected[segment]) << "segment " << segment;
  }
}

TEST(SegmentShapes, OddSizesTruncate) {
  // cy 35: H = 17; thickness 3: T2 = 1, so m = 0 + 17 - 1 = 16.
  const FigureBox box = {0, 0, 20, 35};
  EXPECT_EQ(DigitSegment(box, 3, SEGMENT_E), (Points{{0, 1}, {3, 4}, {3, 13}, {0, 16}}));
  // The middle segment stays three pels high: rows m + 1 to m + 3.
  EXPECT_EQ(DigitSegment(box, 3, SEGMENT_G),
            (Points{{3, 18}, {4, 19}, {16, 19}, {17, 18}, {16, 17}, {4, 17}}));
}

TEST(SegmentShapes, NegativeHeightTakesTheAbsoluteHalf) {
  // H = |-20 / 2| = 10, so the waist lies above y even though the box grows downward.
  const FigureBox box = {0, 50, 10, -20};
  EXPECT_EQ(DigitSegment(box, 2, SEGMENT_E)[3], (std::pair<LONG, LONG>{0, 59}));
}

TEST(SegmentShapes, DigitsLightTheirSegments) {
  // Segments in drawing order e, d, c, b, a, f, g.
  const char *lit[] = {
      "111111.",  // 0
      "..11...",  // 1
      "11.11.1",  // 2
      ".1111.1",  // 3
      "..11.11",  // 4
      ".11.111",  // 5
      "111..11",  // 6: no top
      "..111..",  // 7
      "1111111",  // 8
      "..11111",  // 9: no bottom
  };
  for (LONG digit = 0; digit <= 9; digit++) {
    for (LONG segment = 0; segment < SEGMENT_COUNT; segment++) {
      EXPECT_EQ(SegmentLit(digit, segment), lit[digit][segment] == '1')
          << "digit " << digit << " segment " << segment;
    }
  }
  for (LONG digit : {10, 12, -1, 100, -2147483647 - 1}) {
    for (LONG segment = 0; segment < SEGMENT_COUNT; segment++) {
      EXPECT_FALSE(SegmentLit(digit, segment)) << "digit " << digit;
    }
  }
}

TEST(SegmentShapes, StackedMeterOfThePanel) {
  // cy 15: s = |-3 / 10| = 0, step 2: lines across x 40 to 50 at y 50, 52, ..., 68.
  const FigureBox box = {40, 50, 10, 15};
  for (LONG i = 0; i < BAR_SEGMENT_COUNT; i++) {
    LONG y = 50 + 2 * i;
    EXPECT_EQ(BarSegment(box, i, 1), (Points{{40, y}, {50, y}, {50, y}, {40, y}})) << i;
  }
}

TEST(SegmentShapes, SideBySideMeterOfThePanel) {
  // cx 36: s = 1, step 3; every segment reaches from y 25 to the far edge 24.
  const FigureBox box = {120, 25, 36, 24};
  for (LONG i = 0; i < BAR_SEGMENT_COUNT; i++) {
    LONG x = 120 + 3 * i;
    EXPECT_EQ(BarSegment(box, i, 0), (Points{{x, 25}, {x + 1, 25}, {x + 1, 24}, {x, 24}})) << i;
  }
}

TEST(SegmentShapes, StackedMeterSegmentSizes) {
  struct Case {
    LONG cy;
    LONG size;
  } cases[] = {{15, 0}, {38, 2}, {0, 1}, {18, 0}, {28, 1}, {-100, 11}};
  for (const Case &c : cases) {
    const FigureBox box = {0, 0, 5, c.cy};
    Points last = BarSegment(box, 9, 1);
    EXPECT_EQ(last[0].second, 9 * (c.size + 2)) << "cy " << c.cy;
    EXPECT_EQ(last[2].second - last[0].second, c.size) << "cy " << c.cy;
  }
  // A box of 10 s + 18 pels is filled end to end: cy 38 ends at y 38.
  EXPECT_EQ(BarSegment({0, 0, 5, 38}, 9, 1)[2].second, 38);
}

TEST(SegmentShapes, AnyNonzeroVerticalStacks) {
  const FigureBox box = {40, 50, 10, 15};
  EXPECT_EQ(BarSegment(box, 3, 7), BarSegment(box, 3, 1));
  EXPECT_NE(BarSegment(box, 3, 0), BarSegment(box, 3, 1));
}

}  // namespace
