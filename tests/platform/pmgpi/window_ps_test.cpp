// The window PS that pmwin paints through: where its origin lies in the buffer, what its
// clip rectangle lets through, and the RGB helpers that ignore the PS's colour mode.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

#include "memory.h"
#include "surface.h"

using namespace pmgpi_test;

TEST(WindowPS, OriginIsTheWindowsBottomLeftInTheBuffer) {
  os2gpi::PixelBuffer buffer;
  buffer.ResizeKeepingTopLeft(8, 6);
  HPS hps = os2gpi::CreateWindowPS(&buffer, 2, 1, RECTL{0, 0, 4, 3});
  ASSERT_NE(hps, NULLHANDLE);
  EXPECT_TRUE(os2gpi::FillRectRgb(hps, RECTL{0, 0, 1, 1}, 0xFF0000));
  EXPECT_TRUE(os2gpi::FillRectRgb(hps, RECTL{3, 2, 4, 3}, 0x00FF00));
  // Rows from the top: the window spans columns 2..5 and buffer rows 4..2 from the top.
  EXPECT_EQ(buffer.pels[(6 - 1 - 1) * 8 + 2], 0xFF0000u);
  EXPECT_EQ(buffer.pels[(6 - 1 - 3) * 8 + 5], 0x00FF00u);
  EXPECT_EQ(std::count(buffer.pels.begin(), buffer.pels.end(), 0u), 46);
  os2gpi::DestroyWindowPS(hps);
}

TEST(WindowPS, DrawingStaysInsideClipAndBuffer) {
  os2gpi::PixelBuffer buffer;
  buffer.ResizeKeepingTopLeft(6, 4);
  // The window reaches past the buffer's left edge; the clip past its top.
  HPS hps = os2gpi::CreateWindowPS(&buffer, -2, 0, RECTL{1, 1, 6, 10});
  os2gpi::FillRectRgb(hps, RECTL{-100, -100, 100, 100}, 0xFFFFFF);
  std::string picture;
  for (int row = 0; row < 4; ++row, picture += '\n')
    for (int col = 0; col < 6; ++col) picture += buffer.pels[row * 6 + col] ? '#' : '.';
  EXPECT_EQ(picture,
            "####..\n"
            "####..\n"
            "####..\n"
            "......\n");
  os2gpi::DestroyWindowPS(hps);
}

TEST(WindowPS, PlaceCanMoveAndTheBufferCanGrow) {
  os2gpi::PixelBuffer buffer;
  buffer.ResizeKeepingTopLeft(2, 2);
  HPS hps = os2gpi::CreateWindowPS(&buffer, 0, 0, RECTL{0, 0, 100, 100});
  buffer.ResizeKeepingTopLeft(4, 4);
  ASSERT_TRUE(os2gpi::SetWindowPSPlace(hps, 3, 3, RECTL{0, 0, 1, 1}));
  os2gpi::FillRectRgb(hps, RECTL{0, 0, 5, 5}, 0x0000FF);
  EXPECT_EQ(buffer.pels[3], 0x0000FFu);  // top right
  EXPECT_EQ(std::count(buffer.pels.begin(), buffer.pels.end(), 0x0000FFu), 1);
  os2gpi::DestroyWindowPS(hps);
}

TEST(WindowPS, ResizeKeepsTheOverlap) {
  os2gpi::PixelBuffer buffer;
  buffer.ResizeKeepingTopLeft(2, 2);
  buffer.pels = {1, 2, 3, 4};
  buffer.ResizeKeepingTopLeft(3, 1);
  EXPECT_EQ(buffer.pels, (std::vector<std::uint32_t>{1, 2, 0}));
}

TEST(WindowPS, HasItsOwnDeviceContextClosedWithIt) {
  Surface s(4, 4);
  HDC hdc = GpiQueryDevice(s.hps);
  ASSERT_NE(hdc, NULLHANDLE);
  ASSERT_NE(hdc, HDC_ERROR);
  LONG caps[2] = {};
  EXPECT_TRUE(DevQueryCaps(hdc, CAPS_HORIZONTAL_FONT_RES, 2, caps));
  EXPECT_EQ(caps[0], 96);
  EXPECT_EQ(caps[1], 96);
  os2gpi::DestroyWindowPS(s.hps);
  EXPECT_FALSE(DevQueryCaps(hdc, CAPS_HORIZONTAL_FONT_RES, 1, caps));
  EXPECT_FALSE(GpiSetColor(s.hps, CLR_RED));
  s.hps = NULLHANDLE;
}

TEST(WindowPS, RgbHelpersIgnoreTheColourModeAndLeaveStateAlone) {
  Surface s(12, 12);
  ASSERT_TRUE(GpiSetColor(s.hps, CLR_RED));  // index mode
  POINTL start{3, 3};
  GpiMove(s.hps, &start);
  EXPECT_TRUE(os2gpi::FillRectRgb(s.hps, RECTL{0, 0, 2, 2}, 0x123456));
  EXPECT_TRUE(os2gpi::DrawLineRgb(s.hps, POINTL{0, 11}, POINTL{11, 11}, 0x654321));
  LONG end = os2gpi::DrawStringRgb(s.hps, POINTL{0, 3}, "A", 1, 0xABCDEF);
  EXPECT_EQ(end, os2gpi::TextWidth(s.hps, "A", 1));
  EXPECT_EQ(s.Count(0x123456), 4);
  EXPECT_EQ(s.Count(0x654321), 12);
  EXPECT_GT(s.Count(0xABCDEF), 0);
  EXPECT_EQ(GpiQueryColor(s.hps), CLR_RED);
  // The current position is where GpiMove left it: a line from it starts at (3, 3).
  POINTL to{3, 3};
  GpiLine(s.hps, &to);
  EXPECT_EQ(s.At(3, 3), 0xFF0000u);
}

TEST(WindowPS, FillRectColorReadsTheColourTable) {
  Surface s(3, 1);
  EXPECT_TRUE(os2gpi::FillRectColor(s.hps, RECTL{0, 0, 1, 1}, CLR_BLUE));
  EXPECT_FALSE(os2gpi::FillRectColor(s.hps, RECTL{1, 0, 2, 1}, 0x00FF00));  // no such index
  UseRgb(s.hps);
  EXPECT_TRUE(os2gpi::FillRectColor(s.hps, RECTL{1, 0, 2, 1}, 0x00FF00));
  EXPECT_TRUE(os2gpi::FillRectColor(s.hps, RECTL{2, 0, 3, 1}, CLR_WHITE));
  EXPECT_EQ(s.At(0, 0), 0x0000FFu);
  EXPECT_EQ(s.At(1, 0), 0x00FF00u);
  EXPECT_EQ(s.At(2, 0), 0xFFFFFFu);
}

namespace {
bool FakeSystemColor(LONG sys, std::uint32_t *rgb) {
  if (sys != SYSCLR_DIALOGBACKGROUND) return false;
  *rgb = 0xCCCCCC;
  return true;
}
}  // namespace

TEST(WindowPS, SystemColoursComeFromTheWindowManager) {
  Surface s(1, 1);
  os2gpi::SetSystemColorSource(nullptr);
  EXPECT_FALSE(os2gpi::FillRectColor(s.hps, RECTL{0, 0, 1, 1}, SYSCLR_DIALOGBACKGROUND));
  os2gpi::SetSystemColorSource(FakeSystemColor);
  EXPECT_TRUE(os2gpi::FillRectColor(s.hps, RECTL{0, 0, 1, 1}, SYSCLR_DIALOGBACKGROUND));
  EXPECT_FALSE(GpiSetColor(s.hps, SYSCLR_WINDOWTEXT));
  os2gpi::SetSystemColorSource(nullptr);
  EXPECT_EQ(s.At(0, 0), 0xCCCCCCu);
}

// ---- What a paint's PS owes its buffer, and where it changed it ----------------------

namespace {

constexpr std::uint32_t kOwed = 0xFFFFFFFFu;  // as the window manager marks unpainted pels

// An 8 x 6 window picture of one colour a row (row y, counted from the bottom, is y + 1),
// with a PS over all of it that owes the picture the mark and tracks its changes.
struct OwingWindow {
  os2gpi::PixelBuffer buffer;
  HPS hps = NULLHANDLE;
  OwingWindow() {
    buffer.ResizeKeepingTopLeft(8, 6);
    for (int y = 0; y < 6; ++y) std::fill_n(buffer.pels.begin() + (5 - y) * 8, 8, y + 1);
    hps = os2gpi::CreateWindowPS(&buffer, 0, 0, RECTL{0, 0, 8, 6});
    os2gpi::TrackChanges(hps);
    os2gpi::OweFill(hps, RECTL{0, 0, 8, 6}, kOwed);
  }
  ~OwingWindow() { os2gpi::DestroyWindowPS(hps); }
  std::uint32_t At(int x, int y) const { return buffer.pels[(5 - y) * 8 + x]; }
};

std::string ChangesOf(HPS hps) {
  os2gpi::ChangedRects changes;
  if (!os2gpi::TakeChanges(hps, &changes)) return "not tracked";
  std::string out;
  for (int i = 0; i < changes.count; ++i) {
    const RECTL &r = changes.rects[i];
    out += std::to_string(r.xLeft) + "," + std::to_string(r.yBottom) + "-" + std::to_string(r.xRight) + "," +
           std::to_string(r.yTop) + " ";
  }
  return out;
}

}  // namespace

TEST(WindowPSOwedFill, ACopyOverAllOfItSparesTheFillAndTellsOnlyWhatDiffers) {
  OwingWindow window;
  // The same picture but for rows 2 and 3, which get pels 3..4 changed.
  MemorySurface source(8, 6);
  for (LONG y = 0; y < 6; ++y) source.Fill(RECTL{0, y, 8, y + 1}, y + 1);
  source.Fill(RECTL{3, 2, 5, 4}, 0xABCDEF);
  POINTL points[3] = {{0, 0}, {8, 6}, {0, 0}};
  ASSERT_EQ(GpiBitBlt(window.hps, source.hps, 3, points, ROP_SRCCOPY, BBO_IGNORE), GPI_OK);
  EXPECT_EQ(window.At(3, 2), 0xABCDEFu);
  EXPECT_EQ(window.At(0, 0), 1u);
  EXPECT_EQ(window.At(7, 5), 6u);
  EXPECT_EQ(ChangesOf(window.hps), "3,2-5,4 ");
  EXPECT_EQ(ChangesOf(window.hps), "");  // handed over once
}

TEST(WindowPSOwedFill, MadeBeforeAnyOtherDrawingOrAReadThroughThePS) {
  {
    SCOPED_TRACE("a copy over part of it");
    OwingWindow window;
    MemorySurface source(8, 6);
    POINTL points[3] = {{0, 0}, {4, 6}, {0, 0}};
    GpiBitBlt(window.hps, source.hps, 3, points, ROP_SRCCOPY, BBO_IGNORE);
    EXPECT_EQ(window.At(0, 0), 0u);
    EXPECT_EQ(window.At(4, 0), kOwed);
    EXPECT_EQ(ChangesOf(window.hps), "0,0-8,6 ");
  }
  {
    SCOPED_TRACE("a line");
    OwingWindow window;
    POINTL a{0, 0}, b{7, 0};
    GpiMove(window.hps, &a);
    GpiLine(window.hps, &b);
    EXPECT_EQ(window.At(3, 3), kOwed);
  }
  {
    SCOPED_TRACE("read by a copy from the window");
    OwingWindow window;
    Surface other(8, 6);
    POINTL points[3] = {{0, 0}, {8, 6}, {0, 0}};
    GpiBitBlt(other.hps, window.hps, 3, points, ROP_SRCCOPY, BBO_IGNORE);
    EXPECT_EQ(other.At(5, 5), kOwed);
  }
  {
    SCOPED_TRACE("nothing drawn: made when the changes are taken");
    OwingWindow window;
    EXPECT_EQ(ChangesOf(window.hps), "0,0-8,6 ");
    EXPECT_EQ(window.At(2, 2), kOwed);
  }
  {
    SCOPED_TRACE("a fill over all of it");
    OwingWindow window;
    os2gpi::FillRectRgb(window.hps, RECTL{-5, -5, 20, 20}, 0x123456);
    EXPECT_EQ(window.At(7, 5), 0x123456u);
    EXPECT_EQ(ChangesOf(window.hps), "0,0-8,6 ");
  }
}

TEST(WindowPSOwedFill, APSThatDoesNotTrackTellsNothing) {
  Surface plain(4, 4);
  EXPECT_EQ(ChangesOf(plain.hps), "not tracked");
}

// A stretched copy into a PS that tracks its changes draws what it draws into one that does
// not, and tells every pel it changed; seeded random sizes, many of them stretched upward
// or downward only (whole source rows, read without gathering their columns).
TEST(WindowPSOwedFill, AStretchedCopyTellsEveryPelItChanged) {
  std::mt19937 random(31);
  auto below = [&](int n) { return static_cast<LONG>(random() % static_cast<unsigned>(n)); };
  for (int round = 0; round < 400; ++round) {
    const LONG sw = 1 + below(30), sh = 1 + below(9);
    MemorySurface source(static_cast<ULONG>(sw), static_cast<ULONG>(sh));
    for (LONG y = 0; y < sh; ++y)
      for (LONG x = 0; x < sw; ++x)
        source.Fill(RECTL{x, y, x + 1, y + 1}, below(3) == 0 ? 0 : 0x010000 * y + x);
    Surface plain(40, 16), tracked(40, 16);
    os2gpi::TrackChanges(tracked.hps);
    const LONG tw = below(2) == 0 ? sw : 1 + below(40), th = 1 + below(16);
    const LONG tx = below(12) - 4, ty = below(8) - 4;
    POINTL points[4] = {{tx, ty}, {tx + tw, ty + th}, {below(3) - 1, below(3) - 1}, {sw, sh}};
    ASSERT_EQ(GpiBitBlt(plain.hps, source.hps, 4, points, ROP_SRCCOPY, BBO_IGNORE), GPI_OK);
    ASSERT_EQ(GpiBitBlt(tracked.hps, source.hps, 4, points, ROP_SRCCOPY, BBO_IGNORE), GPI_OK);
    ASSERT_EQ(tracked.buffer.pels, plain.buffer.pels) << "round " << round;
    os2gpi::ChangedRects changes;
    ASSERT_TRUE(os2gpi::TakeChanges(tracked.hps, &changes));
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 40; ++x) {
        if (tracked.At(x, y) == kBlack) continue;
        bool told = false;
        for (int i = 0; i < changes.count; ++i) {
          const RECTL &r = changes.rects[i];
          told = told || (x >= r.xLeft && x < r.xRight && y >= r.yBottom && y < r.yTop);
        }
        ASSERT_TRUE(told) << "round " << round << ": pel (" << x << ", " << y << ") changed untold";
      }
  }
}
