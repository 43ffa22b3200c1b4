// The font table on a machine with the fonts that the install script puts there: raster
// fonts for the display's resolution are found for the installed faces, "CD Player Font"
// matches nothing, and a paint's font is created from the stored match number.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "display/surface.h"

namespace {

struct FontsTest : testing::Test {
  HDC hdc = NULLHANDLE;
  HPS hps = NULLHANDLE;

  void SetUp() override {
    std::memset(fontMatch, 0, sizeof fontMatch);
    hdc = DevOpenDC(NULLHANDLE, OD_MEMORY, "*", 0, nullptr, NULLHANDLE);
    SIZEL size = {0, 0};
    hps = GpiCreatePS(NULLHANDLE, hdc, &size, PU_PELS | GPIT_NORMAL | GPIA_ASSOC);
    ASSERT_NE(hps, NULLHANDLE);
  }
  void TearDown() override {
    GpiDestroyPS(hps);
    DevCloseDC(hdc);
  }

  std::vector<FONTMETRICS> FontsOf(PCSZ face) {
    LONG count = 0;
    count = GpiQueryFonts(hps, QF_PUBLIC | QF_PRIVATE, face, &count, 0, nullptr);
    std::vector<FONTMETRICS> fonts(count > 0 ? count : 0);
    LONG requested = count;
    if (count > 0) {
      GpiQueryFonts(hps, QF_PUBLIC | QF_PRIVATE, face, &requested, sizeof(FONTMETRICS), fonts.data());
    }
    return fonts;
  }
};

TEST_F(FontsTest, HelvAtEightPointsIsFound) {
  ASSERT_TRUE(QueryDisplayFonts(hps));
  EXPECT_NE(fontMatch[FONT_FACE_HELV][FONT_SIZE_8], 0);

  ASSERT_EQ(CreateDisplayFont(hps, 1, FONT_FACE_HELV, FONT_SIZE_8, 0), FONT_MATCH);
  ASSERT_TRUE(GpiSetCharSet(hps, 1));
  FONTMETRICS fm;
  std::memset(&fm, 0, sizeof fm);
  ASSERT_TRUE(GpiQueryFontMetrics(hps, sizeof fm, &fm));
  EXPECT_EQ(fm.lMatch, fontMatch[FONT_FACE_HELV][FONT_SIZE_8]);
  EXPECT_EQ(fm.sNominalPointSize, 80);
  EXPECT_FALSE(fm.fsDefn & FM_DEFN_OUTLINE);
  EXPECT_STREQ(fontAttrs.szFacename, "Helv");
  EXPECT_EQ(fontAttrs.usRecordLength, 56);
  EXPECT_TRUE(GpiDeleteSetId(hps, 1));
}

TEST_F(FontsTest, EveryEntryNamesTheRasterFontOfItsFaceAndSize) {
  ASSERT_TRUE(QueryDisplayFonts(hps));
  LONG xRes = 0, yRes = 0;
  DevQueryCaps(hdc, CAPS_HORIZONTAL_FONT_RES, 1, &xRes);
  DevQueryCaps(hdc, CAPS_VERTICAL_FONT_RES, 1, &yRes);
  for (LONG face = 0; face < FONT_FACE_COUNT; face++) {
    std::vector<FONTMETRICS> fonts = FontsOf(fontFaces[face]);
    for (LONG size = 0; size < FONT_SIZE_COUNT; size++) {
      LONG expected = 0;  // the last raster record of that size at the display's resolution
      for (const FONTMETRICS &fm : fonts) {
        if (fm.sXDeviceRes == xRes && fm.sYDeviceRes == yRes && !(fm.fsDefn & FM_DEFN_OUTLINE) &&
            fm.sNominalPointSize == fontSizes[size]) {
          expected = fm.lMatch;
        }
      }
      EXPECT_EQ(fontMatch[face][size], expected) << fontFaces[face] << " " << fontSizes[size];
    }
  }
  // The installed faces offer all six sizes; no face is called "CD Player Font".
  for (LONG face : {1, 2, 3}) {
    for (LONG size = 0; size < FONT_SIZE_COUNT; size++) {
      EXPECT_NE(fontMatch[face][size], 0) << fontFaces[face] << " " << fontSizes[size];
    }
  }
  for (LONG size = 0; size < FONT_SIZE_COUNT; size++) EXPECT_EQ(fontMatch[0][size], 0);
}

TEST_F(FontsTest, NoFontIsCreatedOutsideTheTableOrWhereItHasNone) {
  ASSERT_TRUE(QueryDisplayFonts(hps));
  EXPECT_EQ(CreateDisplayFont(hps, 1, 4, 0, 0), 0);
  EXPECT_EQ(CreateDisplayFont(hps, 1, 2, 6, 0), 0);
  EXPECT_EQ(CreateDisplayFont(hps, 1, 0, 0, 0), 0);  // "CD Player Font"
  EXPECT_FALSE(GpiSetCharSet(hps, 1));
}

}  // namespace
