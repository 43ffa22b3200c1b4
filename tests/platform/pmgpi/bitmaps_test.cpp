// Device contexts, bitmaps and blits: an off-screen surface like the panel's, copied to a
// window a rectangle at a time; bitmaps from bits and from the resource table.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>

#include "memory.h"
#include "resources/resources.h"
#include "surface.h"

using namespace pmgpi_test;

TEST(Devices, MemoryContextAnswersTheScreensCapabilities) {
  HDC hdc = DevOpenDC(NULLHANDLE, OD_MEMORY, "*", 0, nullptr, NULLHANDLE);
  ASSERT_NE(hdc, NULLHANDLE);
  LONG caps[CAPS_VERTICAL_FONT_RES + 1] = {};
  ASSERT_TRUE(DevQueryCaps(hdc, 0, CAPS_VERTICAL_FONT_RES + 1, caps));
  EXPECT_EQ(caps[CAPS_COLOR_PLANES], 1);
  EXPECT_TRUE(caps[CAPS_COLOR_BITCOUNT] == 24 || caps[CAPS_COLOR_BITCOUNT] == 32);
  EXPECT_EQ(caps[CAPS_HORIZONTAL_FONT_RES], 96);
  EXPECT_EQ(caps[CAPS_VERTICAL_FONT_RES], 96);
  EXPECT_FALSE(DevQueryCaps(hdc, 0, -1, caps));
  EXPECT_EQ(DevCloseDC(hdc), DEV_OK);
  EXPECT_EQ(DevCloseDC(hdc), DEV_ERROR);
  EXPECT_EQ(DevOpenDC(NULLHANDLE, OD_QUEUED, "*", 0, nullptr, NULLHANDLE), NULLHANDLE);
  EXPECT_EQ(DevOpenDC(NULLHANDLE, OD_MEMORY, "LPT1", 0, nullptr, NULLHANDLE), NULLHANDLE);
}

TEST(Devices, PresentationSpaceAssociationAndTeardown) {
  HDC hdc = DevOpenDC(NULLHANDLE, OD_MEMORY, "*", 0, nullptr, NULLHANDLE);
  SIZEL page{0, 0};
  HPS hps = GpiCreatePS(NULLHANDLE, hdc, &page, PU_PELS | GPIT_NORMAL | GPIA_ASSOC);
  ASSERT_NE(hps, NULLHANDLE);
  EXPECT_EQ(GpiQueryDevice(hps), hdc);
  // One presentation space per context; the context stays while it is associated.
  EXPECT_EQ(GpiCreatePS(NULLHANDLE, hdc, &page, PU_PELS | GPIA_ASSOC), NULLHANDLE);
  EXPECT_EQ(DevCloseDC(hdc), DEV_ERROR);
  EXPECT_EQ(GpiCreatePS(NULLHANDLE, hdc, &page, PU_LOMETRIC | GPIA_ASSOC), NULLHANDLE);
  EXPECT_EQ(GpiQueryDevice(hdc), HDC_ERROR);  // a context is no presentation space
  EXPECT_TRUE(GpiDestroyPS(hps));
  EXPECT_FALSE(GpiDestroyPS(hps));
  EXPECT_EQ(DevCloseDC(hdc), DEV_OK);
}

TEST(Bitmaps, SelectionRules) {
  MemorySurface a(4, 4), b(4, 4);
  ASSERT_NE(a.hbm, NULLHANDLE);
  // Selected in a: not into b too, and not deleted.
  EXPECT_EQ(GpiSetBitmap(b.hps, a.hbm), HBM_ERROR);
  EXPECT_FALSE(GpiDeleteBitmap(a.hbm));
  EXPECT_EQ(GpiSetBitmap(a.hps, NULLHANDLE), a.hbm);
  EXPECT_EQ(GpiSetBitmap(a.hps, NULLHANDLE), NULLHANDLE);
  EXPECT_EQ(GpiSetBitmap(a.hps, a.hbm), NULLHANDLE);
  Surface window(2, 2);
  EXPECT_EQ(GpiSetBitmap(window.hps, b.hbm), HBM_ERROR);
  EXPECT_EQ(GpiSetBitmap(a.hps, 12345), HBM_ERROR);
  BITMAPINFOHEADER info{};
  ASSERT_TRUE(GpiQueryBitmapParameters(a.hbm, &info));
  EXPECT_EQ(info.cx, 4);
  EXPECT_EQ(info.cy, 4);
  EXPECT_EQ(info.cPlanes, 1);
  EXPECT_EQ(info.cBitCount, 24);
}

// Drawing goes to the bitmap selected at the time, and nowhere while none is.
TEST(Bitmaps, DrawingFollowsTheSelection) {
  MemorySurface a(4, 4), b(4, 4);
  a.Fill(RECTL{0, 0, 4, 4}, 0);
  b.Fill(RECTL{0, 0, 4, 4}, 0);
  os2gpi::PixelBuffer buffer;
  buffer.ResizeKeepingTopLeft(4, 4);
  HPS window = os2gpi::CreateWindowPS(&buffer, 0, 0, RECTL{0, 0, 4, 4});
  auto reds = [&](HPS from) {
    POINTL points[3] = {{0, 0}, {3, 3}, {0, 0}};
    EXPECT_EQ(GpiBitBlt(window, from, 3, points, ROP_SRCCOPY, BBO_IGNORE), GPI_OK);
    return std::count(buffer.pels.begin(), buffer.pels.end(), 0xFF0000u);
  };
  ASSERT_EQ(GpiSetBitmap(a.hps, NULLHANDLE), a.hbm);
  ASSERT_EQ(GpiSetBitmap(b.hps, NULLHANDLE), b.hbm);
  a.Fill(RECTL{0, 0, 4, 4}, 0xFF0000);  // no bitmap: draws nowhere
  ASSERT_EQ(GpiSetBitmap(a.hps, b.hbm), NULLHANDLE);
  EXPECT_EQ(reds(a.hps), 0);
  a.Fill(RECTL{0, 0, 2, 2}, 0xFF0000);
  EXPECT_EQ(reds(a.hps), 4);
  ASSERT_EQ(GpiSetBitmap(a.hps, a.hbm), b.hbm);
  EXPECT_EQ(reds(a.hps), 0);
  ASSERT_EQ(GpiSetBitmap(b.hps, b.hbm), NULLHANDLE);
  EXPECT_EQ(reds(b.hps), 4);
  os2gpi::DestroyWindowPS(window);
}

TEST(Bitmaps, BadHeadersAreRefused) {
  MemorySurface s(1, 1);
  BITMAPINFOHEADER2 header{};
  header.cbFix = sizeof header;
  header.cPlanes = 1;
  header.cBitCount = 24;
  const struct {
    ULONG cx, cy;
    USHORT planes, bits;
  } cases[] = {{0, 10, 1, 24},  {10, 0, 1, 24}, {100000, 10, 1, 24},
               {10, 10, 2, 24}, {10, 10, 1, 7}, {16384, 16384, 1, 24}};
  for (const auto &c : cases) {
    header.cx = c.cx;
    header.cy = c.cy;
    header.cPlanes = c.planes;
    header.cBitCount = c.bits;
    EXPECT_EQ(GpiCreateBitmap(s.hps, &header, 0, nullptr, nullptr), NULLHANDLE) << c.cx << "x" << c.cy;
  }
  EXPECT_EQ(GpiCreateBitmap(s.hps, nullptr, 0, nullptr, nullptr), NULLHANDLE);
}

TEST(Bitmaps, InitialBitsRunBottomUpThroughTheColourTable) {
  MemorySurface s(1, 1);
  // 3 x 2 pels, 4 bits a pel: row 0 (the bottom) 0 1 2, row 1 (the top) 2 1 0.
  BYTE bits[] = {0x01, 0x20, 0, 0, 0x21, 0x00, 0, 0};
  struct {
    BITMAPINFO2 info;
    RGB2 more[15];
  } table{};
  table.info.cbFix = 64;  // the colour table follows the 64 bytes of the header
  table.info.cx = 3;
  table.info.cy = 2;
  table.info.cPlanes = 1;
  table.info.cBitCount = 4;
  RGB2 *palette = table.info.argbColor;
  palette[0] = {0x00, 0x00, 0xFF, 0};  // red (blue, green, red order)
  palette[1] = {0x00, 0xFF, 0x00, 0};  // green
  palette[2] = {0xFF, 0x00, 0x00, 0};  // blue
  BITMAPINFOHEADER2 header{};
  header.cbFix = 16;
  header.cx = 3;
  header.cy = 2;
  header.cPlanes = 1;
  header.cBitCount = 4;
  HBITMAP hbm = GpiCreateBitmap(s.hps, &header, CBM_INIT, bits, &table.info);
  ASSERT_NE(hbm, NULLHANDLE);
  Surface window(3, 2);
  POINTL at{0, 0};
  ASSERT_TRUE(WinDrawBitmap(window.hps, hbm, nullptr, &at, 0, 0, DBM_NORMAL));
  EXPECT_EQ(window.At(0, 0), 0xFF0000u);
  EXPECT_EQ(window.At(1, 0), 0x00FF00u);
  EXPECT_EQ(window.At(2, 0), 0x0000FFu);
  EXPECT_EQ(window.At(0, 1), 0x0000FFu);
  EXPECT_EQ(window.At(2, 1), 0xFF0000u);
  EXPECT_TRUE(GpiDeleteBitmap(hbm));
}

TEST(BitBlt, UpdateRectangleCopiedToTheWindowAndNothingElse) {
  MemorySurface surface(500, 200);
  surface.Fill(RECTL{0, 0, 40, 30}, 0x00FFFF);
  Surface window(40, 30, 0x123456);
  // Target (xLeft, yBottom), (xRight, yTop), source the same two points.
  POINTL points[4] = {{10, 5}, {25, 12}, {10, 5}, {25, 12}};
  ASSERT_EQ(GpiBitBlt(window.hps, surface.hps, 4, points, ROP_SRCCOPY, BBO_IGNORE), GPI_OK);
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x) {
      bool inside = x >= 10 && x < 25 && y >= 5 && y < 12;
      ASSERT_EQ(window.At(x, y), inside ? 0x00FFFFu : 0x123456u) << x << "," << y;
    }
}

TEST(BitBlt, SourcePositionAndTargetClip) {
  MemorySurface surface(20, 20);
  surface.Fill(RECTL{0, 0, 20, 20}, 0);
  surface.Fill(RECTL{12, 12, 14, 14}, 0xFF0000);
  os2gpi::PixelBuffer buffer;
  buffer.ResizeKeepingTopLeft(10, 10);
  HPS window = os2gpi::CreateWindowPS(&buffer, 0, 0, RECTL{0, 0, 2, 10});
  // Three points: the source's lower left only; copy (11, 11)-(15, 15) to (0, 0).
  POINTL points[3] = {{0, 0}, {4, 4}, {11, 11}};
  ASSERT_EQ(GpiBitBlt(window, surface.hps, 3, points, ROP_SRCCOPY, BBO_IGNORE), GPI_OK);
  auto at = [&](int x, int y) { return buffer.pels[(9 - y) * 10 + x]; };
  EXPECT_EQ(at(1, 1), 0xFF0000u);
  EXPECT_EQ(at(1, 2), 0xFF0000u);
  EXPECT_EQ(at(2, 2), 0u);  // beyond the clip
  EXPECT_EQ(at(0, 0), 0u);
  EXPECT_EQ(std::count(buffer.pels.begin(), buffer.pels.end(), 0xFF0000u), 2);
  os2gpi::DestroyWindowPS(window);
}

TEST(BitBlt, OverlappingCopyWithinOneBitmapReadsThePictureBefore) {
  MemorySurface s(8, 1);
  for (LONG x = 0; x < 8; ++x) s.Fill(RECTL{x, 0, x + 1, 1}, x + 1);
  POINTL points[3] = {{2, 0}, {8, 1}, {0, 0}};
  ASSERT_EQ(GpiBitBlt(s.hps, s.hps, 3, points, ROP_SRCCOPY, BBO_IGNORE), GPI_OK);
  Surface window(8, 1);
  POINTL copy[3] = {{0, 0}, {8, 1}, {0, 0}};
  GpiBitBlt(window.hps, s.hps, 3, copy, ROP_SRCCOPY, BBO_IGNORE);
  const std::uint32_t expected[] = {1, 2, 1, 2, 3, 4, 5, 6};
  for (int x = 0; x < 8; ++x) EXPECT_EQ(window.At(x, 0), expected[x]) << x;

  // Stretched within one bitmap: pels 0..3 over 2..7, each read as it was before the copy.
  for (LONG x = 0; x < 8; ++x) s.Fill(RECTL{x, 0, x + 1, 1}, x + 1);
  POINTL stretch[4] = {{2, 0}, {8, 1}, {0, 0}, {4, 1}};
  ASSERT_EQ(GpiBitBlt(s.hps, s.hps, 4, stretch, ROP_SRCCOPY, BBO_IGNORE), GPI_OK);
  GpiBitBlt(window.hps, s.hps, 3, copy, ROP_SRCCOPY, BBO_IGNORE);
  const std::uint32_t stretched[] = {1, 2, 1, 1, 2, 3, 3, 4};
  for (int x = 0; x < 8; ++x) EXPECT_EQ(window.At(x, 0), stretched[x]) << x;
}

TEST(BitBlt, RasterOperationsWithoutASource) {
  Surface s(3, 1, 0x0F0F0F);
  UseRgb(s.hps);
  GpiSetColor(s.hps, 0xABCDEF);
  POINTL zero[2] = {{0, 0}, {1, 1}}, one[2] = {{1, 0}, {2, 1}}, pattern[2] = {{2, 0}, {3, 1}};
  EXPECT_EQ(GpiBitBlt(s.hps, NULLHANDLE, 2, zero, ROP_ZERO, BBO_IGNORE), GPI_OK);
  EXPECT_EQ(GpiBitBlt(s.hps, NULLHANDLE, 2, one, ROP_ONE, BBO_IGNORE), GPI_OK);
  EXPECT_EQ(GpiBitBlt(s.hps, NULLHANDLE, 2, pattern, ROP_PATCOPY, BBO_IGNORE), GPI_OK);
  EXPECT_EQ(s.At(0, 0), 0u);
  EXPECT_EQ(s.At(1, 0), 0xFFFFFFu);
  EXPECT_EQ(s.At(2, 0), 0xABCDEFu);
  // A source operation needs a source with a picture.
  HDC hdc = DevOpenDC(NULLHANDLE, OD_MEMORY, "*", 0, nullptr, NULLHANDLE);
  SIZEL page{0, 0};
  HPS empty = GpiCreatePS(NULLHANDLE, hdc, &page, PU_PELS | GPIA_ASSOC);
  POINTL points[3] = {{0, 0}, {1, 1}, {0, 0}};
  EXPECT_EQ(GpiBitBlt(s.hps, empty, 3, points, ROP_SRCCOPY, BBO_IGNORE), GPI_ERROR);
  EXPECT_EQ(GpiBitBlt(s.hps, NULLHANDLE, 3, points, ROP_SRCCOPY, BBO_IGNORE), GPI_ERROR);
  EXPECT_EQ(GpiBitBlt(s.hps, s.hps, 2, points, ROP_SRCCOPY, BBO_IGNORE), GPI_ERROR);
  GpiDestroyPS(empty);
  DevCloseDC(hdc);
}

TEST(BitBlt, FourPointsOfDifferentSizesStretch) {
  MemorySurface s(2, 1);
  s.Fill(RECTL{0, 0, 1, 1}, 0xFF0000);
  s.Fill(RECTL{1, 0, 2, 1}, 0x0000FF);
  Surface window(4, 2);
  POINTL points[4] = {{0, 0}, {4, 2}, {0, 0}, {2, 1}};
  GpiBitBlt(window.hps, s.hps, 4, points, ROP_SRCCOPY, BBO_IGNORE);
  EXPECT_EQ(window.Picture(kBlack, {{0xFF0000, 'r'}, {0x0000FF, 'b'}}), "rrbb\nrrbb\n");
}

// Stretched copies of every shape against the rule itself: target pel (x, y) reads source
// pel (xs + floor((x - xt) * sw / tw), ys + floor((y - yt) * sh / th)), and stays as it was
// where that pel lies outside the source or the target's clip; seeded random cases, with
// targets and sources partly outside, shrinking and enlarging, plain and inverted.
TEST(BitBlt, StretchedCopiesReadTheNearestSourcePelBelow) {
  std::mt19937 random(20);
  auto below = [&](int n) { return static_cast<LONG>(random() % static_cast<unsigned>(n)); };
  for (int round = 0; round < 300; ++round) {
    const LONG sw = 1 + below(9), sh = 1 + below(7);
    MemorySurface source(static_cast<ULONG>(sw), static_cast<ULONG>(sh));
    for (LONG y = 0; y < sh; ++y)
      for (LONG x = 0; x < sw; ++x) source.Fill(RECTL{x, y, x + 1, y + 1}, 0x010000 * (y + 1) + x + 1);
    Surface window(20, 14, 0x777777);
    RECTL clip{below(6), below(5), 0, 0};
    clip.xRight = clip.xLeft + 1 + below(20 - clip.xLeft);
    clip.yTop = clip.yBottom + 1 + below(14 - clip.yBottom);
    os2gpi::SetWindowPSPlace(window.hps, 0, 0, clip);
    RECTL target{below(24) - 4, below(18) - 4, 0, 0};
    target.xRight = target.xLeft + 1 + below(22);
    target.yTop = target.yBottom + 1 + below(16);
    RECTL from{below(sw + 2) - 1, below(sh + 2) - 1, 0, 0};
    from.xRight = from.xLeft + 1 + below(sw + 1);
    from.yTop = from.yBottom + 1 + below(sh + 1);
    const bool invert = below(4) == 0;
    POINTL points[4] = {{target.xLeft, target.yBottom},
                        {target.xRight, target.yTop},
                        {from.xLeft, from.yBottom},
                        {from.xRight, from.yTop}};
    ASSERT_EQ(GpiBitBlt(window.hps, source.hps, 4, points, invert ? 0x33 : ROP_SRCCOPY, BBO_IGNORE), GPI_OK);
    const LONG tw = target.xRight - target.xLeft, th = target.yTop - target.yBottom;
    const LONG fw = from.xRight - from.xLeft, fh = from.yTop - from.yBottom;
    for (LONG y = 0; y < 14; ++y)
      for (LONG x = 0; x < 20; ++x) {
        std::uint32_t want = 0x777777;
        bool drawn = x >= clip.xLeft && x < clip.xRight && y >= clip.yBottom && y < clip.yTop &&
                     x >= target.xLeft && x < target.xRight && y >= target.yBottom && y < target.yTop;
        LONG sx = from.xLeft + (x - target.xLeft) * fw / tw,
             sy = from.yBottom + (y - target.yBottom) * fh / th;
        if (drawn && sx >= 0 && sx < sw && sy >= 0 && sy < sh) {
          want = 0x010000 * (sy + 1) + sx + 1;
          if (invert) want = ~want & 0xFFFFFF;
        }
        ASSERT_EQ(window.At(x, y), want) << "round " << round << ", pel (" << x << ", " << y << ")";
      }
  }
}

namespace {

// A 4 x 2 picture: top row red red blue blue, bottom row green white green white.
constexpr std::uint32_t kPalette[16] = {0x000000, 0xFF0000, 0x0000FF, 0x00FF00, 0xFFFFFF};
constexpr std::uint8_t kPicture[] = {1, 1, 2, 2, 3, 4, 3, 4};
// An index past the palette, and a record without one: neither is a 16-colour picture.
constexpr std::uint8_t kBadIndex[] = {1, 16, 2, 2, 3, 4, 3, 4};
constexpr os2res::BitmapResource kBitmaps[] = {
    {500, 4, 2, kPalette, kPicture}, {502, 4, 2, kPalette, kBadIndex}, {503, 4, 2, nullptr, kPicture}};
constexpr os2res::ModuleResources kModule{nullptr, 0, kBitmaps, 3, nullptr, 0};
const std::map<std::uint32_t, char> kLegend = {
    {0xFF0000, 'r'}, {0x0000FF, 'b'}, {0x00FF00, 'g'}, {0xFFFFFF, 'w'}, {0x000000, '.'}};

class Resources : public ::testing::Test {
 protected:
  void SetUp() override { os2res::RegisterModule(NULLHANDLE, &kModule); }
  void TearDown() override { os2res::UnregisterModule(NULLHANDLE); }
};

}  // namespace

TEST_F(Resources, LoadedAtTheirSizeOrScaled) {
  Surface window(8, 4);
  HBITMAP hbm = GpiLoadBitmap(window.hps, NULLHANDLE, 500, 0, 0);
  ASSERT_NE(hbm, NULLHANDLE);
  BITMAPINFOHEADER info{};
  GpiQueryBitmapParameters(hbm, &info);
  EXPECT_EQ(info.cx, 4);
  EXPECT_EQ(info.cy, 2);
  EXPECT_EQ(info.cPlanes, 1);
  EXPECT_EQ(info.cBitCount, 4);  // the resources are 16-colour pictures
  POINTL at{0, 0};
  WinDrawBitmap(window.hps, hbm, nullptr, &at, 0, 0, DBM_NORMAL);
  GpiDeleteBitmap(hbm);
  hbm = GpiLoadBitmap(window.hps, NULLHANDLE, 500, 8, 2);
  GpiQueryBitmapParameters(hbm, &info);
  EXPECT_EQ(info.cx, 8);
  POINTL above{0, 2};
  WinDrawBitmap(window.hps, hbm, nullptr, &above, 0, 0, DBM_NORMAL);
  GpiDeleteBitmap(hbm);
  EXPECT_EQ(window.Picture(kBlack, kLegend),
            "rrrrbbbb\n"
            "ggwwggww\n"
            "rrbb....\n"
            "gwgw....\n");
}

// Every load of a resource shares one decoded picture: drawing into one loaded bitmap,
// deleting another, or loading again leaves what the others and later loads show alone;
// new tables for the module are read anew.
TEST_F(Resources, LoadsShareThePictureButNotWhatIsDrawnIntoOne) {
  Surface window(4, 2);
  HBITMAP drawnInto = GpiLoadBitmap(window.hps, NULLHANDLE, 500, 0, 0);
  HBITMAP kept = GpiLoadBitmap(window.hps, NULLHANDLE, 500, 0, 0);
  ASSERT_NE(drawnInto, NULLHANDLE);
  ASSERT_NE(kept, NULLHANDLE);
  EXPECT_NE(drawnInto, kept);
  HDC hdc = DevOpenDC(NULLHANDLE, OD_MEMORY, "*", 0, nullptr, NULLHANDLE);
  SIZEL page{0, 0};
  HPS memory = GpiCreatePS(NULLHANDLE, hdc, &page, PU_PELS | GPIA_ASSOC);
  ASSERT_EQ(GpiSetBitmap(memory, drawnInto), NULLHANDLE);
  RECTL all{0, 0, 4, 2};
  ASSERT_TRUE(WinFillRect(memory, &all, CLR_BLACK));
  GpiSetBitmap(memory, NULLHANDLE);
  POINTL at{0, 0};
  ASSERT_TRUE(WinDrawBitmap(window.hps, drawnInto, nullptr, &at, 0, 0, DBM_NORMAL));
  EXPECT_EQ(window.Picture(kBlack, kLegend), "....\n....\n");

  const std::string picture = "rrbb\ngwgw\n";
  ASSERT_TRUE(WinDrawBitmap(window.hps, kept, nullptr, &at, 0, 0, DBM_NORMAL));
  EXPECT_EQ(window.Picture(kBlack, kLegend), picture);
  EXPECT_TRUE(GpiDeleteBitmap(kept));
  EXPECT_FALSE(WinDrawBitmap(window.hps, kept, nullptr, &at, 0, 0, DBM_NORMAL));
  HBITMAP next = GpiLoadBitmap(window.hps, NULLHANDLE, 500, 0, 0);
  Surface again(4, 2);
  ASSERT_TRUE(WinDrawBitmap(again.hps, next, nullptr, &at, 0, 0, DBM_NORMAL));
  EXPECT_EQ(again.Picture(kBlack, kLegend), picture);
  GpiDeleteBitmap(next);

  // Another table of the same id: its picture, not the one decoded before.
  static constexpr std::uint8_t kWhite[] = {4, 4, 4, 4, 4, 4, 4, 4};
  static constexpr os2res::BitmapResource kOther[] = {{500, 4, 2, kPalette, kWhite}};
  static constexpr os2res::ModuleResources kOtherModule{nullptr, 0, kOther, 1, nullptr, 0};
  os2res::RegisterModule(NULLHANDLE, &kOtherModule);
  HBITMAP white = GpiLoadBitmap(window.hps, NULLHANDLE, 500, 0, 0);
  ASSERT_TRUE(WinDrawBitmap(again.hps, white, nullptr, &at, 0, 0, DBM_NORMAL));
  EXPECT_EQ(again.Picture(kBlack, kLegend), "wwww\nwwww\n");
  GpiDeleteBitmap(white);
  GpiDeleteBitmap(drawnInto);
  GpiDestroyPS(memory);
  DevCloseDC(hdc);
}

TEST_F(Resources, UnknownIdsAndBadRecords) {
  Surface window(1, 1);
  EXPECT_EQ(GpiLoadBitmap(window.hps, NULLHANDLE, 501, 0, 0), NULLHANDLE);
  EXPECT_EQ(GpiLoadBitmap(window.hps, 7, 500, 0, 0), NULLHANDLE);  // another module's table
  EXPECT_EQ(GpiLoadBitmap(window.hps, NULLHANDLE, 500, -1, 0), NULLHANDLE);
  EXPECT_EQ(GpiLoadBitmap(window.hps, NULLHANDLE, 502, 0, 0), NULLHANDLE);
  EXPECT_EQ(GpiLoadBitmap(window.hps, NULLHANDLE, 503, 0, 0), NULLHANDLE);
}

TEST_F(Resources, DrawBitmapPartsStretchedHalftonedInverted) {
  Surface window(4, 2);
  HBITMAP hbm = GpiLoadBitmap(window.hps, NULLHANDLE, 500, 0, 0);
  // The bitmap's right half (its own coordinates, bottom-left origin) at (0, 0).
  RECTL right{2, 0, 4, 2};
  POINTL at{0, 0};
  ASSERT_TRUE(WinDrawBitmap(window.hps, hbm, &right, &at, 0, 0, DBM_NORMAL));
  EXPECT_EQ(window.Picture(kBlack, kLegend), "bb..\ngw..\n");
  // Stretched into a rectangle: the top-left red pel fills a 2 x 1 box.
  RECTL red{0, 1, 1, 2};
  RECTL box{2, 0, 4, 1};
  ASSERT_TRUE(WinDrawBitmap(window.hps, hbm, &red, reinterpret_cast<PPOINTL>(&box), 0, 0, DBM_STRETCH));
  EXPECT_EQ(window.Picture(kBlack, kLegend), "bb..\ngwrr\n");

  Surface half(4, 2);
  POINTL origin{0, 0};
  ASSERT_TRUE(WinDrawBitmap(half.hps, hbm, nullptr, &origin, 0, 0, DBM_HALFTONE | DBM_IMAGEATTRS));
  EXPECT_EQ(half.Picture(kBlack, kLegend), ".r.b\ng.g.\n");

  Surface inverted(1, 1);
  RECTL white{1, 0, 2, 1};
  ASSERT_TRUE(WinDrawBitmap(inverted.hps, hbm, &white, &origin, 0, 0, DBM_INVERT));
  EXPECT_EQ(inverted.At(0, 0), 0u);
  EXPECT_FALSE(WinDrawBitmap(inverted.hps, 999, nullptr, &origin, 0, 0, DBM_NORMAL));
  GpiDeleteBitmap(hbm);
}

// What the bitmap buttons do with a resource: drawn at its own size one pel up and right
// of the button's corner (top row and right column cut off), or stretched into the
// button's whole rectangle, and half-toned when the button is disabled. Colours 0 with
// DBM_IMAGEATTRS leave a colour bitmap's pels as they are.
TEST_F(Resources, AsTheBitmapButtonsDrawThem) {
  Surface button(4, 2);
  HBITMAP hbm = GpiLoadBitmap(button.hps, NULLHANDLE, 500, 0, 0);
  ASSERT_NE(hbm, NULLHANDLE);
  POINTL corner{1, 1};
  ASSERT_TRUE(WinDrawBitmap(button.hps, hbm, nullptr, &corner, 0, 0, DBM_IMAGEATTRS));
  EXPECT_EQ(button.Picture(kBlack, kLegend), ".gwg\n....\n");

  Surface stretched(8, 4);
  RECTL whole{0, 0, 8, 4};
  ASSERT_TRUE(WinDrawBitmap(stretched.hps, hbm, nullptr, reinterpret_cast<PPOINTL>(&whole), 0, 0,
                            DBM_STRETCH | DBM_IMAGEATTRS));
  const std::string full =
      "rrrrbbbb\n"
      "rrrrbbbb\n"
      "ggwwggww\n"
      "ggwwggww\n";
  EXPECT_EQ(stretched.Picture(kBlack, kLegend), full);

  Surface disabled(8, 4);
  ASSERT_TRUE(WinDrawBitmap(disabled.hps, hbm, nullptr, reinterpret_cast<PPOINTL>(&whole), 0, 0,
                            DBM_STRETCH | DBM_IMAGEATTRS | DBM_HALFTONE));
  // Every other pel, in a checkerboard, is the stretched picture's; the rest is untouched.
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 8; ++x)
      EXPECT_EQ(disabled.At(x, y), (x + y) % 2 == 0 ? stretched.At(x, y) : kBlack) << x << ", " << y;
  GpiDeleteBitmap(hbm);
}

TEST(Handles, StaleAndForeignHandlesMiss) {
  HDC hdc = DevOpenDC(NULLHANDLE, OD_MEMORY, "*", 0, nullptr, NULLHANDLE);
  SIZEL page{0, 0};
  HPS first = GpiCreatePS(NULLHANDLE, hdc, &page, PU_PELS | GPIA_ASSOC);
  ASSERT_TRUE(GpiDestroyPS(first));
  // The next PS may reuse the slot, never the handle.
  HPS second = GpiCreatePS(NULLHANDLE, hdc, &page, PU_PELS | GPIA_ASSOC);
  ASSERT_NE(second, NULLHANDLE);
  EXPECT_NE(second, first);
  EXPECT_FALSE(GpiSetColor(first, CLR_RED));
  EXPECT_TRUE(GpiSetColor(second, CLR_RED));
  // A device context's handle is no presentation space, and the reverse.
  EXPECT_FALSE(GpiSetColor(hdc, CLR_RED));
  LONG caps = 0;
  EXPECT_FALSE(DevQueryCaps(second, CAPS_COLOR_PLANES, 1, &caps));
  GpiDestroyPS(second);
  DevCloseDC(hdc);
}

TEST(Handles, AStaleHandleStillMissesAfterManyObjectsCameAndWent) {
  // The panel loads and deletes a bitmap at every progress report, and every paint makes
  // and destroys a presentation space: a handle from long ago must not name a later object.
  MemorySurface surface(1, 1);
  BITMAPINFOHEADER2 header{};
  header.cbFix = sizeof header;
  header.cx = 1;
  header.cy = 1;
  header.cPlanes = 1;
  header.cBitCount = 24;
  HBITMAP stale = GpiCreateBitmap(surface.hps, &header, 0, nullptr, nullptr);
  ASSERT_NE(stale, NULLHANDLE);
  ASSERT_TRUE(GpiDeleteBitmap(stale));
  for (int i = 0; i < 40000; ++i) {
    HBITMAP hbm = GpiCreateBitmap(surface.hps, &header, 0, nullptr, nullptr);
    ASSERT_NE(hbm, NULLHANDLE) << i;
    ASSERT_NE(hbm, stale) << "after " << i << " bitmaps";
    ASSERT_TRUE(GpiDeleteBitmap(hbm));
  }
}

TEST(Extremes, CoordinatesAtTheEndsOfTheRangeDrawWhatIsVisibleAndNoMore) {
  MemorySurface source(4, 4);
  source.Fill(RECTL{0, 0, 4, 4}, 0x00FF00);
  Surface s(4, 4);
  UseRgb(s.hps);
  GpiSetColor(s.hps, 0xFFFFFF);
  // The whole coordinate range as target, from a 4 x 4 source: a stretch to nothing visible.
  POINTL wide[4] = {{INT32_MIN, INT32_MIN}, {INT32_MAX, INT32_MAX}, {0, 0}, {4, 4}};
  EXPECT_EQ(GpiBitBlt(s.hps, source.hps, 4, wide, ROP_SRCCOPY, BBO_IGNORE), GPI_OK);
  POINTL three[3] = {{INT32_MAX - 2, 0}, {INT32_MAX, 4}, {INT32_MIN, 0}};
  EXPECT_EQ(GpiBitBlt(s.hps, source.hps, 3, three, ROP_SRCCOPY, BBO_IGNORE), GPI_OK);
  POINTL far{INT32_MAX - 3, 1};
  EXPECT_EQ(GpiCharStringAt(s.hps, &far, 5, "edges"), GPI_OK);
  EXPECT_TRUE(WinDrawBitmap(s.hps, source.hbm, nullptr, &far, 0, 0, DBM_NORMAL));
  POINTL a{INT32_MIN, INT32_MIN}, b{INT32_MAX, INT32_MAX};
  GpiMove(s.hps, &a);
  GpiLine(s.hps, &b);  // the diagonal through the surface
  for (int i = 0; i < 4; ++i) EXPECT_EQ(s.At(i, i), 0xFFFFFFu) << i;
  // The first blit's stretch puts the source's bottom-left pel over the visible corner.
  EXPECT_EQ(s.Count(0x00FF00) + s.Count(0xFFFFFF), 16);
}

TEST(Bitmaps, TheShortHeaderFormWithThreeByteColours) {
  MemorySurface s(1, 1);
  // BITMAPINFOHEADER (12 bytes) then two colour entries of blue, green, red.
  BYTE info[12 + 6] = {};
  BITMAPINFOHEADER header{sizeof(BITMAPINFOHEADER), 2, 2, 1, 1};
  std::memcpy(info, &header, sizeof header);
  const BYTE colours[6] = {0x00, 0x00, 0x00, 0x00, 0x00, 0xFF};  // black, red
  std::memcpy(info + 12, colours, sizeof colours);
  BYTE bits[8] = {0x80, 0, 0, 0, 0x40, 0, 0, 0};  // bottom row: left pel; top row: right pel
  HBITMAP hbm = GpiCreateBitmap(s.hps, reinterpret_cast<PBITMAPINFOHEADER2>(info), CBM_INIT, bits,
                                reinterpret_cast<PBITMAPINFO2>(info));
  ASSERT_NE(hbm, NULLHANDLE);
  BITMAPINFOHEADER query{};
  GpiQueryBitmapParameters(hbm, &query);
  EXPECT_EQ(query.cBitCount, 1);
  Surface window(2, 2);
  POINTL at{0, 0};
  WinDrawBitmap(window.hps, hbm, nullptr, &at, 0, 0, DBM_NORMAL);
  EXPECT_EQ(window.Picture(kBlack, {{0xFF0000, 'r'}}), ".r\nr.\n");
  GpiDeleteBitmap(hbm);
}
