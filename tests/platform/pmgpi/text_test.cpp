// Text in the built-in default font: where it lands relative to the baseline, where it
// stops, its metrics and extent, and that glyphs are rendered once.
#include <gtest/gtest.h>

#include <cstring>

#include "pmgpi/font.h"
#include "surface.h"

using namespace pmgpi_test;

namespace {

FONTMETRICS Metrics(HPS hps) {
  FONTMETRICS fm{};
  EXPECT_TRUE(GpiQueryFontMetrics(hps, sizeof fm, &fm));
  return fm;
}

// Text surfaces draw white on black.
struct Page : Surface {
  Page(int w, int h) : Surface(w, h) {
    UseRgb(hps);
    GpiSetColor(hps, 0xFFFFFF);
  }
};

}  // namespace

TEST(Text, DefaultFontSitsOnTheBaseline) {
  Page s(20, 16);
  FONTMETRICS fm = Metrics(s.hps);
  POINTL at{2, 5};
  ASSERT_EQ(GpiCharStringAt(s.hps, &at, 2, "Hg"), GPI_OK);
  // 'H' stands on the baseline row; 'g' reaches below it; nothing rises above the ascent.
  EXPECT_EQ(s.At(2, 5), 0xFFFFFFu);
  bool below = false;
  for (int x = 0; x < 20; ++x) {
    for (int y = 5 + fm.lMaxAscender; y < 16; ++y) ASSERT_EQ(s.At(x, y), kBlack) << x << "," << y;
    for (int y = 0; y < 5 - fm.lMaxDescender; ++y) ASSERT_EQ(s.At(x, y), kBlack) << x << "," << y;
    below = below || s.At(x, 4) != kBlack;
  }
  EXPECT_TRUE(below);
}

TEST(Text, CurrentPositionAdvancesByTheTextWidth) {
  Page s(40, 12);
  POINTL at{1, 3};
  GpiCharStringAt(s.hps, &at, 3, "abc");
  LONG width = os2gpi::TextWidth(s.hps, "abc", 3);
  EXPECT_GT(width, 0);
  // GpiCharString goes on from there: drawing "abc" in two calls gives the same picture.
  Page t(40, 12);
  GpiCharStringAt(t.hps, &at, 1, "a");
  GpiCharString(t.hps, 2, "bc");
  EXPECT_EQ(s.Picture(), t.Picture());
  POINTL box[TXTBOX_COUNT];
  ASSERT_TRUE(GpiQueryTextBox(s.hps, 3, "abc", TXTBOX_COUNT, box));
  FONTMETRICS fm = Metrics(s.hps);
  EXPECT_EQ(box[TXTBOX_CONCAT].x, width);
  EXPECT_EQ(box[TXTBOX_CONCAT].y, 0);
  EXPECT_EQ(box[TXTBOX_TOPLEFT].y, fm.lMaxAscender);
  EXPECT_EQ(box[TXTBOX_BOTTOMRIGHT].y, -fm.lMaxDescender);
  EXPECT_EQ(box[TXTBOX_BOTTOMRIGHT].x, width);
}

TEST(Text, DefaultFontMetricsAreConsistent) {
  Surface s(1, 1);
  FONTMETRICS fm = Metrics(s.hps);
  EXPECT_EQ(fm.lMaxBaselineExt, fm.lMaxAscender + fm.lMaxDescender);
  EXPECT_GT(fm.lAveCharWidth, 0);
  EXPECT_EQ(fm.sXDeviceRes, 96);
  EXPECT_EQ(fm.fsDefn & FM_DEFN_OUTLINE, 0);
  EXPECT_EQ(os2gpi::TextWidth(s.hps, "MMMM", 4), 4 * fm.lMaxCharInc);
}

TEST(Text, ClippedAtTheRightEdge) {
  const char *text = "The quick brown fox jumps";
  Page wide(200, 12), narrow(200, 12);
  os2gpi::SetWindowPSPlace(narrow.hps, 0, 0, RECTL{0, 0, 37, 12});
  for (Surface *s : {&wide, &narrow}) {
    POINTL at{0, 3};
    GpiCharStringAt(s->hps, &at, static_cast<LONG>(std::strlen(text)), text);
  }
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 200; ++x) ASSERT_EQ(narrow.At(x, y), x < 37 ? wide.At(x, y) : kBlack) << x;
  // Ink on both sides of the cut: the text was drawn up to the edge and went on past it.
  int left = 0, right = 0;
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 200; ++x) (x < 37 ? left : right) += wide.At(x, y) != kBlack;
  EXPECT_GT(left, 0);
  EXPECT_GT(right, 0);
  EXPECT_EQ(narrow.Count(0xFFFFFF), left);
}

TEST(Text, UnknownCodesDrawTheDefaultCharacter) {
  Page a(8, 12), b(8, 12);
  POINTL at{0, 3};
  GpiCharStringAt(a.hps, &at, 1, "\x01");
  GpiCharStringAt(b.hps, &at, 1, "\x7F");
  EXPECT_EQ(a.Picture(), b.Picture());
  EXPECT_GT(a.Count(0xFFFFFF), 4);
}

TEST(Text, GlyphsAreRenderedOnce) {
  Page s(300, 12);
  const char *text = "Formatting cylinder 12, head 1";
  POINTL at{0, 3};
  GpiCharStringAt(s.hps, &at, 30, text);
  std::uint64_t before = os2gpi::GlyphsRendered();
  GpiCharStringAt(s.hps, &at, 30, text);
  os2gpi::DrawStringRgb(s.hps, at, text, 30, 0xFFFFFF);
  EXPECT_EQ(os2gpi::GlyphsRendered(), before);
}

TEST(Text, UnderscoreAndStrikeoutRunTheWidthOfTheText) {
  Page s(20, 14);
  FATTRS attrs{};
  attrs.usRecordLength = sizeof attrs;
  attrs.fsSelection = FATTR_SEL_UNDERSCORE | FATTR_SEL_STRIKEOUT;
  std::strcpy(attrs.szFacename, "No Such Face");
  ASSERT_EQ(GpiCreateLogFont(s.hps, nullptr, 1, &attrs), FONT_DEFAULT);
  GpiSetCharSet(s.hps, 1);
  FONTMETRICS fm = Metrics(s.hps);
  POINTL at{2, 4};
  GpiCharStringAt(s.hps, &at, 2, "HH");
  LONG width = os2gpi::TextWidth(s.hps, "HH", 2);
  for (int x = 0; x < 20; ++x) {
    bool under = x >= 2 && x < 2 + width;
    EXPECT_EQ(s.At(x, 4 - fm.lUnderscorePosition) != kBlack, under) << x;
    EXPECT_EQ(s.At(x, 4 + fm.lStrikeoutPosition) != kBlack, under) << x;
  }
}
