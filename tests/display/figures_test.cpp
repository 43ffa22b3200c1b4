// The figures as drawn: lit, dim and black pels where the segments of a digit or a meter
// lie, for every digit and for counts out of range.
#include <gtest/gtest.h>

#include "display/figures.h"
#include "figure_surface.h"

using namespace display_test;

namespace {

const FigureBox kHundreds = {5, 5, 24, 36};

// An interior pel of each segment of the hundreds digit, in drawing order e, d, c, b, a, f, g.
const POINTL kInside[SEGMENT_COUNT] = {{6, 14}, {17, 6}, {28, 14}, {28, 32}, {17, 40}, {6, 32}, {17, 24}};

// Every vertex and an interior pel of every segment shows the segment's colour.
void ExpectSegments(const FigureSurface &s, const FigureBox &box, LONG thickness, LONG digit,
                    std::uint32_t unlit) {
  for (LONG segment = 0; segment < SEGMENT_COUNT; segment++) {
    std::uint32_t expected = SegmentLit(digit, segment) ? kLit : unlit;
    POINTL points[FIGURE_MAX_VERTICES];
    LONG count = SegmentVertices(&box, thickness, segment, points);
    for (LONG i = 0; i < count; i++) {
      EXPECT_EQ(s.At(points[i].x, points[i].y), expected)
          << "digit " << digit << " segment " << segment << " vertex " << i;
    }
    EXPECT_EQ(s.At(kInside[segment].x, kInside[segment].y), expected)
        << "digit " << digit << " segment " << segment << " inside";
  }
}

TEST(Figures, EveryDigitLightsItsSegmentsAndDimsTheRest) {
  for (LONG digit : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, -1}) {
    FigureSurface s(35, 47);
    DrawSegmentDigit(s.hps, &kHundreds, 2, digit, 1);
    ExpectSegments(s, kHundreds, 2, digit, kDim);
    if (digit == 8) s.Save("digit_8.png");
  }
}

TEST(Figures, SegmentsLeaveTheirGapsBlack) {
  FigureSurface s(35, 47);
  DrawSegmentDigit(s.hps, &kHundreds, 2, 8, 1);
  const POINTL gaps[] = {
      {17, 14}, {17, 32},                     // the two holes
      {5, 23},  {29, 23},                     // between the lower and upper verticals, m to m + t
      {6, 5},   {28, 41},                     // the bevelled corners
      {4, 20},  {30, 20}, {17, 4}, {17, 42},  // just outside the box
  };
  for (const POINTL &p : gaps) EXPECT_EQ(s.At(p.x, p.y), kBlack) << p.x << "," << p.y;
  // The middle bar is three rows high: rows 23 to 25.
  EXPECT_EQ(s.At(17, 22), kBlack);
  EXPECT_EQ(s.At(17, 26), kBlack);
}

TEST(Figures, DimUnlitZeroPaintsUnlitSegmentsBlack) {
  struct Case {
    LONG dimUnlit;
    std::uint32_t unlit;
  } cases[] = {{0, kBlack}, {1, kDim}, {5, kDim}, {-1, kDim}};
  for (const Case &c : cases) {
    FigureSurface s(35, 47);
    DrawSegmentDigit(s.hps, &kHundreds, 2, 1, c.dimUnlit);
    ExpectSegments(s, kHundreds, 2, 1, c.unlit);
    EXPECT_EQ(s.Count(kDim) > 0, c.unlit == kDim) << "dimUnlit " << c.dimUnlit;
  }
}

TEST(Figures, TracesInTheCallersColourAreCoveredByTheFills) {
  FigureSurface s(200, 80);
  GpiSetColor(s.hps, 0xFF0000);
  DrawSegmentDigit(s.hps, &kHundreds, 2, 4, 1);
  FigureBox meter = {40, 50, 10, 15};
  DrawBarMeter(s.hps, &meter, 3, 1, 1);
  EXPECT_EQ(s.Count(0xFF0000), 0);
  // The current colour is left at the last segment's.
  EXPECT_EQ(GpiQueryColor(s.hps), (LONG)kDim);
  DrawSegmentDigit(s.hps, &kHundreds, 2, 8, 0);
  EXPECT_EQ(GpiQueryColor(s.hps), (LONG)kLit);
}

// Segment i's colour for a count, sampled at one of its pels.
void ExpectMeter(const FigureSurface &s, LONG litCount, POINTL (*pelOf)(LONG)) {
  for (LONG i = 0; i < BAR_SEGMENT_COUNT; i++) {
    POINTL p = pelOf(i);
    EXPECT_EQ(s.At(p.x, p.y), i < litCount ? kLit : kDim) << "count " << litCount << " segment " << i;
  }
}

TEST(Figures, StackedMeterDrawsTenLinesTwoPelsApart) {
  const FigureBox box = {40, 50, 10, 15};
  for (LONG litCount : {-3, 0, 1, 7, 10, 15}) {
    FigureSurface s(60, 80);
    DrawBarMeter(s.hps, &box, litCount, 1, 1);
    ExpectMeter(s, litCount, [](LONG i) { return POINTL{40, 50 + 2 * i}; });
    ExpectMeter(s, litCount, [](LONG i) { return POINTL{50, 50 + 2 * i}; });
    for (LONG y = 51; y < 69; y += 2) EXPECT_EQ(s.At(45, y), kBlack) << y;
    EXPECT_EQ(s.At(51, 50), kBlack);
    EXPECT_EQ(s.At(39, 50), kBlack);
    EXPECT_EQ(s.At(45, 70), kBlack);
    if (litCount == 7) s.Save("meter_stacked_7.png");
  }
}

TEST(Figures, SideBySideMeterReachesToTheFarEdge) {
  const FigureBox box = {120, 25, 36, 24};
  for (LONG litCount : {-3, 0, 7, 10, 15}) {
    FigureSurface s(160, 30);
    DrawBarMeter(s.hps, &box, litCount, 0, 1);
    // Each segment covers x 120 + 3i to 121 + 3i, rows 24 and 25.
    ExpectMeter(s, litCount, [](LONG i) { return POINTL{120 + 3 * i, 24}; });
    ExpectMeter(s, litCount, [](LONG i) { return POINTL{121 + 3 * i, 25}; });
    for (LONG i = 0; i < BAR_SEGMENT_COUNT; i++) EXPECT_EQ(s.At(122 + 3 * i, 24), kBlack) << i;
    EXPECT_EQ(s.At(125, 23), kBlack);
    EXPECT_EQ(s.At(125, 26), kBlack);
    if (litCount == 7) s.Save("meter_side_7.png");
  }
}

TEST(Figures, UnlitMeterSegmentsAreBlackWithoutDimming) {
  const FigureBox box = {40, 50, 10, 15};
  FigureSurface s(60, 80);
  DrawBarMeter(s.hps, &box, 4, 1, 0);
  EXPECT_EQ(s.At(45, 56), kLit);
  EXPECT_EQ(s.At(45, 58), kBlack);
  EXPECT_EQ(s.Count(kDim), 0);
}

}  // namespace
