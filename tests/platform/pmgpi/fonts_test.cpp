// Fonts on a machine with the fonts that scripts/install-deps installs: the four faces the
// panel looks up, logical fonts made from their match numbers, and text drawn in them.
#include <gtest/gtest.h>

#include <set>

#include "fonts.h"
#include "pmgpi/font.h"
#include "surface.h"

using namespace pmgpi_test;

// Follows the panel's route through installed fonts: a query yields metrics, RasterMatch picks a
// match number from them, CreateFont binds it to an identifier, and GpiSetCharSet makes that
// identifier current for measuring and drawing. Each test makes its own presentation spaces, so
// identifiers start out free in each. The drawing tests then inspect the pels: their bounds,
// clipping and weight, and whether a repeated paint renders glyphs again.
TEST(Fonts, EachInstalledFaceOffersSixRasterSizesAndAnOutline) {
  Surface s(1, 1);
  const struct {
    const char *face;
    std::size_t fonts;
  } faces[] = {{"Helv", 7}, {"Courier", 7}, {"Tms Rmn", 7}, {"CD Player Font", 0}, {"Fixedsys Deluxe", 0}};
  // Kept across the faces, so a number that two faces share fails as well.
  std::set<LONG> matches;
  for (const auto &c : faces) {
    std::vector<FONTMETRICS> fonts = QueryFaces(s.hps, c.face);
    ASSERT_EQ(fonts.size(), c.fonts) << c.face;
    int outlines = 0;
    for (const FONTMETRICS &fm : fonts) {
      EXPECT_STREQ(fm.szFacename, c.face);
      EXPECT_TRUE(matches.insert(fm.lMatch).second) << "match numbers are unique";
      EXPECT_EQ(fm.lMaxBaselineExt, fm.lMaxAscender + fm.lMaxDescender);
      outlines += (fm.fsDefn & FM_DEFN_OUTLINE) != 0;
    }
    EXPECT_EQ(outlines, c.fonts ? 1 : 0) << c.face;
    for (LONG size : kSizes) EXPECT_EQ(RasterMatch(s.hps, c.face, size) != 0, c.fonts != 0) << c.face << size;
  }
}

TEST(Fonts, LargerSizesAreTaller) {
  Surface s(1, 1);
  LONG previous = 0;
  for (const FONTMETRICS &fm : QueryFaces(s.hps, "Helv")) {
    if (fm.fsDefn & FM_DEFN_OUTLINE) continue;
    // Strictly greater, so this relies on the query listing raster sizes in rising order and
    // rejects two sizes of equal height.
    EXPECT_GT(fm.lMaxBaselineExt, previous) << fm.sNominalPointSize;
    previous = fm.lMaxBaselineExt;
  }
  // 8 points at 96 DPI is an em of about 11 pels.
  FONTMETRICS first = QueryFaces(s.hps, "Helv").front();
  EXPECT_EQ(first.sNominalPointSize, 80);
  // 8 * 96 / 72 is 10.67, so the tolerance admits 10, 11 and 12.
  EXPECT_NEAR(first.lEmHeight, 11, 1);
}

TEST(Fonts, QueryReturnsWhatFitsAndCountsTheRest) {
  Surface s(1, 1);
  FONTMETRICS two[2];
  LONG requested = 2;
  // Seven Helv fonts match and two fit, so 7 - 2 = 5 are left over; requested comes back as the
  // number written.
  EXPECT_EQ(GpiQueryFonts(s.hps, QF_PUBLIC, "helv", &requested, sizeof(FONTMETRICS), two), 5);
  EXPECT_EQ(requested, 2);
  EXPECT_EQ(two[0].sNominalPointSize, 80);
  requested = 0;
  EXPECT_EQ(GpiQueryFonts(s.hps, QF_PRIVATE, "Helv", &requested, 0, nullptr), 0);
  EXPECT_EQ(GpiQueryFonts(NULLHANDLE, QF_PUBLIC, "Helv", &requested, 0, nullptr), GPI_ALTERROR);
}

TEST(Fonts, LogicalFontFromAMatchNumber) {
  Surface s(1, 1);
  LONG match = RasterMatch(s.hps, "Helv", 80);
  // RasterMatch gives 0 when no font qualifies, and creating by name with 0 can still succeed with
  // the outline, so stop here.
  ASSERT_NE(match, 0);
  EXPECT_EQ(CreateFont(s.hps, 1, "Helv", match), FONT_MATCH);
  ASSERT_TRUE(GpiSetCharSet(s.hps, 1));
  EXPECT_EQ(GpiQueryCharSet(s.hps), 1);
  FONTMETRICS fm{};
  ASSERT_TRUE(GpiQueryFontMetrics(s.hps, sizeof fm, &fm));
  EXPECT_EQ(fm.lMatch, match);
  EXPECT_EQ(fm.sNominalPointSize, 80);
  EXPECT_STREQ(fm.szFacename, "Helv");
  // The identifier is taken until it is deleted; deleting the current one selects the default.
  EXPECT_EQ(CreateFont(s.hps, 1, "Helv", match), GPI_ERROR);
  EXPECT_TRUE(GpiDeleteSetId(s.hps, 1));
  EXPECT_EQ(GpiQueryCharSet(s.hps), LCID_DEFAULT);
  EXPECT_FALSE(GpiDeleteSetId(s.hps, 1));
  EXPECT_FALSE(GpiSetCharSet(s.hps, 1));
  ASSERT_TRUE(GpiQueryFontMetrics(s.hps, sizeof fm, &fm));
  // fm still held the nonzero match from before, so 0 shows that it was refilled from the default
  // font.
  EXPECT_EQ(fm.lMatch, 0);
}

TEST(Fonts, CreateLogFontOutcomes) {
  Surface s(1, 1);
  LONG helv = RasterMatch(s.hps, "Helv", 100);
  const struct {
    LONG lcid;
    const char *face;
    LONG match;
    LONG result;
  } cases[] = {
      {2, "Helv", helv, FONT_MATCH},
      {3, "helv", helv, FONT_MATCH},              // face names ignore case
      {4, "CD Player Font", 0, FONT_DEFAULT},     // not installed
      {5, "CD Player Font", helv, FONT_DEFAULT},  // a match number of another face
      {6, "Courier", 0, FONT_MATCH},              // by name alone: the outline form
      {0, "Helv", helv, GPI_ERROR},               // 0 is the default set, never created
      {255, "Helv", helv, GPI_ERROR},
  };
  // Each row has an identifier of its own, because one already taken would fail whatever the face.
  for (const auto &c : cases) EXPECT_EQ(CreateFont(s.hps, c.lcid, c.face, c.match), c.result) << c.lcid;
  EXPECT_EQ(GpiCreateLogFont(s.hps, nullptr, 7, nullptr), GPI_ERROR);
  // A fallback is the default font under the new identifier.
  ASSERT_TRUE(GpiSetCharSet(s.hps, 4));
  FONTMETRICS fm{};
  GpiQueryFontMetrics(s.hps, sizeof fm, &fm);
  EXPECT_EQ(fm.lMatch, 0);
  // Three characters at the average width each: the default font is fixed in pitch.
  EXPECT_EQ(os2gpi::TextWidth(s.hps, "abc", 3), 3 * fm.lAveCharWidth);
}

TEST(Fonts, ByNameAndPointSize) {
  Surface s(1, 1);
  EXPECT_EQ(os2gpi::CreateLogFontByName(s.hps, 1, "Helv", 8, 0), FONT_MATCH);
  EXPECT_EQ(os2gpi::CreateLogFontByName(s.hps, 2, "Helv", 9, 0), FONT_MATCH);  // outline at 9
  EXPECT_EQ(os2gpi::CreateLogFontByName(s.hps, 3, "Nonesuch", 8, 0), FONT_DEFAULT);
  // The fallback above took identifier 3, so even an installed face cannot have it now.
  EXPECT_EQ(os2gpi::CreateLogFontByName(s.hps, 3, "Helv", 8, 0), GPI_ERROR);
  FONTMETRICS fm{};
  GpiSetCharSet(s.hps, 1);
  GpiQueryFontMetrics(s.hps, sizeof fm, &fm);
  EXPECT_EQ(fm.lMatch, RasterMatch(s.hps, "Helv", 80));
  GpiSetCharSet(s.hps, 2);
  GpiQueryFontMetrics(s.hps, sizeof fm, &fm);
  // Nine points are 90 decipoints, which kSizes lacks; the outline reports the size asked for.
  EXPECT_EQ(fm.sNominalPointSize, 90);
  EXPECT_TRUE(fm.fsDefn & FM_DEFN_OUTLINE);
}

namespace {

struct Page : Surface {
  Page(int w, int h) : Surface(w, h) {
    UseRgb(hps);
    GpiSetColor(hps, 0xFFFFFF);
  }
};

}  // namespace

TEST(Fonts, TextStaysInsideItsBoxAndReachesTheBaseline) {
  Page s(120, 30);
  ASSERT_EQ(CreateFont(s.hps, 1, "Helv", RasterMatch(s.hps, "Helv", 80)), FONT_MATCH);
  GpiSetCharSet(s.hps, 1);
  FONTMETRICS fm{};
  GpiQueryFontMetrics(s.hps, sizeof fm, &fm);
  POINTL at{3, 10};
  GpiCharStringAt(s.hps, &at, 9, "Reading g");
  POINTL box[TXTBOX_COUNT];
  GpiQueryTextBox(s.hps, 9, "Reading g", TXTBOX_COUNT, box);
  bool onBaseline = false, below = false;
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 120; ++x) {
      if (!s.At(x, y)) continue;
      EXPECT_GE(x, at.x);
      EXPECT_LT(x, at.x + box[TXTBOX_CONCAT].x);
      // Rows count upwards and the baseline row belongs to the ascender: with an ascender of 11,
      // rows 10 to 20 would be allowed.
      EXPECT_LT(y, at.y + fm.lMaxAscender);
      EXPECT_GE(y, at.y - fm.lMaxDescender);
      onBaseline = onBaseline || y == at.y;
      below = below || y < at.y;
    }
  EXPECT_TRUE(onBaseline);
  EXPECT_TRUE(below);  // the g
}

TEST(Fonts, TextInAnInstalledFontIsClippedAtTheRightEdge) {
  const char *text = "Formatting cylinder 12, head 1";
  Page wide(300, 20), narrow(300, 20);
  // Clips to columns 0 to 49; the buffer stays 300 wide, so stray pels further right would show.
  os2gpi::SetWindowPSPlace(narrow.hps, 0, 0, RECTL{0, 0, 50, 20});
  for (Page *p : {&wide, &narrow}) {
    CreateFont(p->hps, 1, "Helv", RasterMatch(p->hps, "Helv", 80));
    GpiSetCharSet(p->hps, 1);
    POINTL at{0, 6};
    GpiCharStringAt(p->hps, &at, 30, text);
  }
  int inside = 0, outside = 0;
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 300; ++x) {
      ASSERT_EQ(narrow.At(x, y), x < 50 ? wide.At(x, y) : kBlack);
      (x < 50 ? inside : outside) += wide.At(x, y) != kBlack;
    }
  // The unclipped text must have pels on both sides of column 50, or the comparison would prove
  // little.
  EXPECT_GT(inside, 0);
  EXPECT_GT(outside, 0);
}

TEST(Fonts, APaintAfterTheFirstRasterisesNothing) {
  // The panel's pattern: create the font from its match number, draw, delete, every paint.
  Page s(300, 20);
  LONG match = RasterMatch(s.hps, "Helv", 80);
  const char *text = "Verifying cylinder 79, head 1";
  auto paint = [&] {
    CreateFont(s.hps, 1, "Helv", match);
    GpiSetCharSet(s.hps, 1);
    POINTL at{0, 6};
    GpiCharStringAt(s.hps, &at, 29, text);
    GpiDeleteSetId(s.hps, 1);
  };
  std::uint64_t start = os2gpi::GlyphsRendered();
  paint();
  // Without this, a counter that never moves would pass the check after the second paint.
  EXPECT_GT(os2gpi::GlyphsRendered(), start);
  std::string first = s.Picture();
  std::uint64_t after = os2gpi::GlyphsRendered();
  paint();
  // The identifier was deleted in between, so the rendered glyphs must outlive the logical font.
  EXPECT_EQ(os2gpi::GlyphsRendered(), after);
  // The surface is not cleared between paints, so text landing elsewhere would add pels.
  EXPECT_EQ(s.Picture(), first);
}

TEST(Fonts, BoldIsAnotherFace) {
  Page plain(200, 20), bold(200, 20);
  LONG match = RasterMatch(plain.hps, "Helv", 100);
  CreateFont(plain.hps, 1, "Helv", match);
  // Same face and match number as plain; only the selection flag differs, so extra lit pels come
  // from the weight.
  CreateFont(bold.hps, 1, "Helv", match, FATTR_SEL_BOLD);
  for (Page *p : {&plain, &bold}) {
    GpiSetCharSet(p->hps, 1);
    POINTL at{0, 6};
    GpiCharStringAt(p->hps, &at, 4, "Bold");
  }
  EXPECT_GT(bold.Count(0xFFFFFF), plain.Count(0xFFFFFF));
}
