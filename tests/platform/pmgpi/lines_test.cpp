// Lines: both end points drawn, the same pels whichever way a line runs, and clipping
// that removes pels without moving the others.
#include <gtest/gtest.h>

#include "surface.h"

using namespace pmgpi_test;

namespace {

void Line(HPS hps, POINTL a, POINTL b) {
  GpiMove(hps, &a);
  GpiLine(hps, &b);
}

}  // namespace

TEST(Lines, IncludeBothEndPoints) {
  Surface s(7, 5);
  UseRgb(s.hps);
  GpiSetColor(s.hps, 0xFFFFFF);
  Line(s.hps, {1, 1}, {5, 1});
  Line(s.hps, {0, 0}, {0, 4});
  Line(s.hps, {2, 2}, {4, 4});
  EXPECT_EQ(s.Picture(),
            "#...#..\n"
            "#..#...\n"
            "#.#....\n"
            "######.\n"
            "#......\n");
}

TEST(Lines, SinglePointLineLightsOnePel) {
  Surface s(3, 3);
  UseRgb(s.hps);
  GpiSetColor(s.hps, 0xFFFFFF);
  Line(s.hps, {1, 1}, {1, 1});
  EXPECT_EQ(s.Picture(), "...\n.#.\n...\n");
}

TEST(Lines, ShallowLineIsOneConnectedPelPerColumn) {
  Surface s(11, 4);
  UseRgb(s.hps);
  GpiSetColor(s.hps, 0xFFFFFF);
  Line(s.hps, {0, 0}, {10, 3});
  int previous = 0;
  for (int x = 0; x <= 10; ++x) {
    int lit = 0, row = -1;
    for (int y = 0; y < 4; ++y)
      if (s.At(x, y)) ++lit, row = y;
    ASSERT_EQ(lit, 1) << "column " << x;
    EXPECT_LE(row - previous, 1);
    EXPECT_GE(row, previous);
    previous = row;
  }
  EXPECT_EQ(s.At(0, 0), 0xFFFFFFu);
  EXPECT_EQ(s.At(10, 3), 0xFFFFFFu);
}

TEST(Lines, SamePelsInEitherDirection) {
  const POINTL cases[][2] = {{{0, 0}, {9, 4}}, {{1, 8}, {6, 0}}, {{0, 3}, {9, 6}}, {{2, 0}, {7, 9}}};
  for (const auto &c : cases) {
    Surface forward(10, 10), backward(10, 10);
    UseRgb(forward.hps);
    UseRgb(backward.hps);
    GpiSetColor(forward.hps, 0xFFFFFF);
    GpiSetColor(backward.hps, 0xFFFFFF);
    Line(forward.hps, c[0], c[1]);
    Line(backward.hps, c[1], c[0]);
    EXPECT_EQ(forward.Picture(), backward.Picture());
  }
}

TEST(Lines, ClippingRemovesPelsWithoutMovingOthers) {
  os2gpi::PixelBuffer whole, clipped;
  whole.ResizeKeepingTopLeft(20, 20);
  clipped.ResizeKeepingTopLeft(20, 20);
  HPS a = os2gpi::CreateWindowPS(&whole, 0, 0, RECTL{0, 0, 20, 20});
  HPS b = os2gpi::CreateWindowPS(&clipped, 0, 0, RECTL{5, 3, 14, 11});
  for (HPS hps : {a, b}) {
    UseRgb(hps);
    GpiSetColor(hps, 0xFFFFFF);
    Line(hps, {-7, -2}, {25, 17});
    Line(hps, {18, -40}, {2, 30});
  }
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) {
      bool inClip = x >= 5 && x < 14 && y >= 3 && y < 11;
      std::uint32_t expected = inClip ? whole.pels[(19 - y) * 20 + x] : 0;
      ASSERT_EQ(clipped.pels[(19 - y) * 20 + x], expected) << x << "," << y;
    }
  EXPECT_GT(std::count(clipped.pels.begin(), clipped.pels.end(), 0xFFFFFFu), 4);
  os2gpi::DestroyWindowPS(a);
  os2gpi::DestroyWindowPS(b);
}

TEST(Lines, FarOffEndPointsStillDrawTheVisiblePart) {
  Surface s(4, 4);
  UseRgb(s.hps);
  GpiSetColor(s.hps, 0xFFFFFF);
  Line(s.hps, {-2000000000, 1}, {2000000000, 1});
  EXPECT_EQ(s.Picture(), "....\n....\n####\n....\n");
}

TEST(Lines, PolyLineRunsFromTheCurrentPositionAndMovesIt) {
  Surface s(5, 5);
  UseRgb(s.hps);
  GpiSetColor(s.hps, 0xFFFFFF);
  POINTL start{0, 0};
  GpiMove(s.hps, &start);
  POINTL points[] = {{4, 0}, {4, 4}};
  EXPECT_EQ(GpiPolyLine(s.hps, 2, points), GPI_OK);
  POINTL last{0, 4};
  GpiLine(s.hps, &last);
  EXPECT_EQ(s.Picture(),
            "#####\n"
            "....#\n"
            "....#\n"
            "....#\n"
            "#####\n");
}
