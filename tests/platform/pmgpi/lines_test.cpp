// Lines: both end points drawn, the same pels whichever way a line runs, and clipping
// that removes pels without moving the others.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>

#include "memory.h"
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

// ---- Lines on a bitmap, which are drawn at the next drawing --------------------------

namespace {

// The bitmap's picture, copied to a window.
std::string PictureOf(const MemorySurface &bitmap, int cx, int cy) {
  Surface window(cx, cy);
  POINTL copy[3] = {{0, 0}, {cx, cy}, {0, 0}};
  GpiBitBlt(window.hps, bitmap.hps, 3, copy, ROP_SRCCOPY, BBO_IGNORE);
  return window.Picture(kBlack, {{0xFF0000, 'r'}, {0x00FF00, 'g'}, {0x0000FF, 'b'}});
}

}  // namespace

TEST(LinesOnABitmap, AreThereForEveryRead) {
  MemorySurface bitmap(5, 3);
  GpiSetColor(bitmap.hps, 0xFF0000);
  Line(bitmap.hps, {0, 0}, {4, 0});
  EXPECT_EQ(PictureOf(bitmap, 5, 3), ".....\n.....\nrrrrr\n");
  const std::map<std::uint32_t, char> red = {{0xFF0000, 'r'}};
  POINTL corner{0, 0};
  Line(bitmap.hps, {0, 2}, {4, 2});
  Surface drawn(5, 3);  // drawn as a bitmap while selected
  WinDrawBitmap(drawn.hps, bitmap.hbm, nullptr, &corner, 0, 0, DBM_NORMAL);
  EXPECT_EQ(drawn.Picture(kBlack, red), "rrrrr\n.....\nrrrrr\n");
  Line(bitmap.hps, {2, 0}, {2, 2});
  GpiSetBitmap(bitmap.hps, NULLHANDLE);  // deselected right after a line
  Surface deselected(5, 3);
  WinDrawBitmap(deselected.hps, bitmap.hbm, nullptr, &corner, 0, 0, DBM_NORMAL);
  EXPECT_EQ(deselected.Picture(kBlack, red), "rrrrr\n..r..\nrrrrr\n");
  GpiSetBitmap(bitmap.hps, bitmap.hbm);
}

// An outline in one colour, then the area it bounds in another: the area's pels, which
// include its boundary; a line that is no edge of it still shows.
TEST(LinesOnABitmap, AnOutlineFilledAfterwardsShowsTheFill) {
  MemorySurface bitmap(6, 4);
  POINTL box[4] = {{1, 0}, {4, 0}, {4, 3}, {1, 3}};
  GpiSetColor(bitmap.hps, 0xFF0000);
  GpiMove(bitmap.hps, &box[0]);
  for (int i = 1; i < 4; ++i) GpiLine(bitmap.hps, &box[i]);
  Line(bitmap.hps, {0, 0}, {0, 3});  // beside the box
  GpiSetColor(bitmap.hps, 0x00FF00);
  GpiBeginArea(bitmap.hps, 0);
  GpiMove(bitmap.hps, &box[3]);
  GpiPolyLine(bitmap.hps, 4, box);
  GpiEndArea(bitmap.hps);
  EXPECT_EQ(PictureOf(bitmap, 6, 4),
            "rgggg.\n"
            "rgggg.\n"
            "rgggg.\n"
            "rgggg.\n");
}

// Lines left waiting on a bitmap, more of them than wait at once, in colours that overlap,
// some of them the outline of an area filled next: the bitmap ends as a window that draws
// each at once does. Seeded random scenes.
TEST(LinesOnABitmap, WaitingLinesEndAsLinesDrawnAtOnce) {
  std::mt19937 random(11);
  auto below = [&](int n) { return static_cast<LONG>(random() % static_cast<unsigned>(n)); };
  const LONG colours[] = {0xFF0000, 0x00FF00, 0x0000FF};
  for (int round = 0; round < 200; ++round) {
    MemorySurface bitmap(12, 8);
    Surface window(12, 8);
    UseRgb(window.hps);
    for (int step = 0, steps = 1 + below(40); step < steps; ++step) {
      const LONG colour = colours[below(3)];
      POINTL a{below(14) - 1, below(10) - 1}, b{below(14) - 1, below(10) - 1};
      const bool area = below(4) == 0;
      POINTL box[4] = {a, {b.x, a.y}, b, {a.x, b.y}};
      for (HPS hps : {bitmap.hps, window.hps}) {
        GpiSetColor(hps, colour);
        if (!area) {
          Line(hps, a, b);
          continue;
        }
        // Outlined as the panel outlines a segment, then filled in another colour.
        GpiMove(hps, &box[0]);
        for (int i = 1; i < 4; ++i) GpiLine(hps, &box[i]);
        GpiSetColor(hps, colours[(colour & 0xFF) ? 0 : 2]);
        GpiBeginArea(hps, 0);
        GpiMove(hps, &box[3]);
        GpiPolyLine(hps, 4, box);
        GpiEndArea(hps);
      }
    }
    const std::map<std::uint32_t, char> legend = {{0xFF0000, 'r'}, {0x00FF00, 'g'}, {0x0000FF, 'b'}};
    ASSERT_EQ(PictureOf(bitmap, 12, 8), window.Picture(kBlack, legend)) << "round " << round;
  }
}
