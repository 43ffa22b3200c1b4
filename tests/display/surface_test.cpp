// The off-screen surface: a 500 x 200 bitmap of the screen's format in a presentation
// space whose colours are RGB values, from which a blit copies pels unchanged.
#include <gtest/gtest.h>

#include <cstring>

#include "display/figures.h"
#include "display/surface.h"
#include "figure_surface.h"

using namespace display_test;

namespace {

struct SurfaceTest : testing::Test {
  void SetUp() override { ASSERT_TRUE(CreateDisplaySurface()); }
  void TearDown() override {
    GpiDestroyPS(hpsMem);
    DevCloseDC(hdcMem);
    GpiDeleteBitmap(hbmMem);
    hpsMem = hdcMem = hbmMem = NULLHANDLE;
    std::memset(fontMatch, 0, sizeof fontMatch);
  }
};

TEST_F(SurfaceTest, TheBitmapHasTheSurfaceSizeAndTheScreensFormat) {
  EXPECT_EQ(GpiQueryDevice(hpsMem), hdcMem);
  BITMAPINFOHEADER header = {};
  header.cbFix = sizeof header;
  ASSERT_TRUE(GpiQueryBitmapParameters(hbmMem, &header));
  EXPECT_EQ(header.cx, SURFACE_WIDTH);
  EXPECT_EQ(header.cy, SURFACE_HEIGHT);
  LONG planes = 0, bits = 0;
  DevQueryCaps(hdcMem, CAPS_COLOR_PLANES, 1, &planes);
  DevQueryCaps(hdcMem, CAPS_COLOR_BITCOUNT, 1, &bits);
  EXPECT_EQ(header.cPlanes, planes);
  EXPECT_EQ(header.cBitCount, bits);
  EXPECT_NE(fontMatch[FONT_FACE_HELV][FONT_SIZE_8], 0);
}

TEST_F(SurfaceTest, FiguresDrawnOnTheSurfaceCopyToAWindowPelForPel) {
  // Compose a digit in RGB colours on the surface, then copy a part of it.
  GpiSetColor(hpsMem, 0x123456);
  POINTL corner = {0, 0};
  GpiMove(hpsMem, &corner);
  POINTL far = {SURFACE_WIDTH - 1, SURFACE_HEIGHT - 1};
  GpiBox(hpsMem, DRO_FILL, &far, 0, 0);
  const FigureBox box = {5, 5, 24, 36};
  DrawSegmentDigit(hpsMem, &box, 2, 7, 1);

  FigureSurface window(40, 50);
  POINTL points[4] = {{0, 0}, {20, 50}, {0, 0}, {20, 50}};  // the left part only
  ASSERT_NE(GpiBitBlt(window.hps, hpsMem, 4, points, ROP_SRCCOPY, BBO_IGNORE), GPI_ERROR);
  EXPECT_EQ(window.At(0, 0), 0x123456u);
  EXPECT_EQ(window.At(17, 40), kLit);  // a, lit in a 7
  EXPECT_EQ(window.At(6, 14), kDim);   // e, unlit
  EXPECT_EQ(window.At(17, 24), kDim);  // g, unlit
  EXPECT_EQ(window.At(19, 49), 0x123456u);
  EXPECT_EQ(window.At(20, 40), kBlack);  // right of the copied rectangle: untouched
  EXPECT_EQ(window.At(28, 14), kBlack);
}

}  // namespace
