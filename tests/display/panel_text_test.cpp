// The panel's texts, pel for pel: the status line and the "hd" and "track" labels lie
// exactly where a reference drawing of the same text in the same font puts them, and show
// only their own colour on the black field (no blended edge pels).
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "display/display_state.h"
#include "display/surface.h"
#include "tests/display/figure_surface.h"
#include "tests/support/display_panel_fixture.h"

using namespace display_test;

namespace {

constexpr std::uint32_t kLabelColor = 0x00FFFF;

struct TextPlace {
  const char *text;
  POINTL start;
};

class PanelText : public PanelFixture {
 protected:
  // The texts drawn on a black surface of the panel's size, in Helv 8 as the panel draws.
  void DrawReference(FigureSurface &ref, std::initializer_list<TextPlace> texts, std::uint32_t color) {
    RECTL all = {0, 0, kPanelWidth, kPanelHeight};
    WinFillRect(ref.hps, &all, 0);
    CreateDisplayFont(ref.hps, 1, FONT_FACE_HELV, FONT_SIZE_8, 0);
    GpiSetCharSet(ref.hps, 1);
    GpiSetColor(ref.hps, color);
    for (const TextPlace &t : texts) {
      POINTL at = t.start;
      GpiCharStringAt(ref.hps, &at, (LONG)std::strlen(t.text), t.text);
    }
    GpiSetCharSet(ref.hps, 0);
    GpiDeleteSetId(ref.hps, 1);
  }
  // Where the status line starts: (2, top) with top the panel's height in whole dialog
  // units, the baseline one maximum ascent below it.
  POINTL StatusStart(FigureSurface &ref) {
    POINTL size = {kPanelWidth, kPanelHeight};
    WinMapDlgPoints(HWND_DESKTOP, &size, 1, FALSE);
    POINTL start = {2, size.y};
    WinMapDlgPoints(HWND_DESKTOP, &start, 1, TRUE);
    CreateDisplayFont(ref.hps, 1, FONT_FACE_HELV, FONT_SIZE_8, 0);
    GpiSetCharSet(ref.hps, 1);
    FONTMETRICS metrics = {};
    EXPECT_TRUE(GpiQueryFontMetrics(ref.hps, sizeof metrics, &metrics));
    GpiSetCharSet(ref.hps, 0);
    GpiDeleteSetId(ref.hps, 1);
    start.y += metrics.lMaxDescender - metrics.lMaxBaselineExt;
    return start;
  }
  // Every pel of the rectangle shows what the reference shows there; returns the number
  // of text pels compared.
  int ExpectSameAs(const FigureSurface &ref, const RECTL &rect, std::uint32_t color) {
    int textPels = 0, wrong = 0;
    for (LONG y = rect.yBottom; y < rect.yTop; y++)
      for (LONG x = rect.xLeft; x < rect.xRight; x++) {
        std::uint32_t expected = ref.At(x, y);
        EXPECT_TRUE(expected == 0 || expected == color) << "reference " << x << "," << y;
        textPels += expected == color;
        if (PanelPel(x, y) != expected && ++wrong <= 5)
          ADD_FAILURE() << "pel " << x << "," << y << " shows " << std::hex << PanelPel(x, y) << ", expected "
                        << expected;
      }
    EXPECT_EQ(wrong, 0);
    return textPels;
  }
};

TEST_F(PanelText, StatusLinesLieOneAscentBelowTheTopInTheirColourOnly) {
  const struct {
    ULONG state;
    const char *line;
    std::uint32_t color;
  } cases[] = {
      {JOB_READING, "drive A: reading", 0xFFFF00},
      {JOB_FORMATTING, "drive B: formatting", 0xFF0000},
      {JOB_VERIFYING, "drive B: verifying", 0xFFFFFF},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.line);
    Job().state = c.state;
    Job().drive = c.line[6];
    ShowJobStatus(0);
    FigureSurface ref(kPanelWidth, kPanelHeight);
    DrawReference(ref, {{c.line, StatusStart(ref)}}, c.color);
    // The band above the figures holds the line and nothing else.
    int textPels = ExpectSameAs(ref, {0, 69, kPanelWidth, kPanelHeight}, c.color);
    EXPECT_GT(textPels, 60);
    EXPECT_EQ(ref.Count(c.color), textPels) << "the whole line lies in the band";
  }
}

TEST_F(PanelText, LabelsStartAtTheirBaselinePointsInTheLabelColourOnly) {
  WinInvalidateRect(hwndPanel, nullptr, FALSE);
  FigureSurface ref(kPanelWidth, kPanelHeight);
  DrawReference(ref, {{"hd", {90, 5}}, {"track", {110, 5}}}, kLabelColor);
  int textPels = ExpectSameAs(ref, {86, 0, 150, 22}, kLabelColor);
  EXPECT_GT(textPels, 40);
  EXPECT_EQ(ref.Count(kLabelColor), textPels) << "the labels lie in the compared area";
  // The baseline is row 5: "hd track" has no descender, so nothing lies below it.
  int below = 0, on = 0;
  for (LONG x = 86; x < 150; x++) {
    for (LONG y = 0; y < 5; y++) below += PanelPel(x, y) == kLabelColor;
    on += PanelPel(x, 5) == kLabelColor;
  }
  EXPECT_EQ(below, 0);
  EXPECT_GT(on, 5);
}

}  // namespace
