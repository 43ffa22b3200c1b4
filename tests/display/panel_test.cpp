// The whole panel as the screen shows it: the status line in its colour, the six digits,
// the two meters and the labels, for a few states; a partial invalidation; a long line.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "display/display_state.h"
#include "display/figures.h"
#include "tests/support/display_panel_fixture.h"

using namespace display_test;

namespace {

constexpr std::uint32_t kYellow = 0xFFFF00;
constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr std::uint32_t kRed = 0xFF0000;
constexpr std::uint32_t kLit = SEGMENT_LIT;
constexpr std::uint32_t kDim = SEGMENT_DIM;

// Above every figure: the status line's band.
constexpr RECTL kStatusBand = {0, 69, kPanelWidth, kPanelHeight};

struct Digit {
  FigureBox box;
  LONG thickness;
};
constexpr Digit kHundreds = {{5, 5, 24, 36}, 2};
constexpr Digit kTens = {{35, 5, 20, 30}, 3};
constexpr Digit kUnits = {{65, 5, 16, 24}, 4};
constexpr Digit kHead = {{100, 30, 20, 30}, 3};
constexpr Digit kTrackTens = {{145, 30, 20, 30}, 3};
constexpr Digit kTrackUnits = {{170, 30, 20, 30}, 3};

struct PanelTest : PanelFixture {
  // The centre of each segment (they are convex) shows lit or dim as the digit lights it.
  void ExpectDigit(const Digit &d, LONG value, const char *what) {
    for (LONG segment = 0; segment < SEGMENT_COUNT; segment++) {
      POINTL points[FIGURE_MAX_VERTICES];
      LONG count = SegmentVertices(&d.box, d.thickness, segment, points);
      LONG x = 0, y = 0;
      for (LONG i = 0; i < count; i++) x += points[i].x, y += points[i].y;
      EXPECT_EQ(PanelPel(x / count, y / count), SegmentLit(value, segment) ? kLit : kDim)
          << what << " shows " << value << ", segment " << segment;
    }
  }
  void ExpectFigures(LONG percent, LONG head, LONG track) {
    ExpectDigit(kHundreds, percent / 100, "hundreds");
    ExpectDigit(kTens, percent % 100 / 10, "tens");
    ExpectDigit(kUnits, percent % 10, "units");
    ExpectDigit(kHead, head, "head");
    ExpectDigit(kTrackTens, track / 10, "track tens");
    ExpectDigit(kTrackUnits, track % 10, "track units");
    for (LONG i = 0; i < BAR_SEGMENT_COUNT; i++) {
      std::uint32_t expected = i < percent / 10 ? kLit : kDim;
      EXPECT_EQ(PanelPel(45, 50 + 2 * i), expected) << "stacked meter segment " << i;
      EXPECT_EQ(PanelPel(120 + 3 * i, 24), expected) << "side meter segment " << i;
    }
  }
  void ExpectLabels() {
    EXPECT_GT(CountInPanel({88, 3, 106, 20}, kLit), 5) << "hd";
    EXPECT_GT(CountInPanel({108, 3, 150, 20}, kLit), 10) << "track";
  }
  // The status band holds text of one colour and of no other status colour.
  void ExpectStatusColor(std::uint32_t color) {
    EXPECT_GT(CountInPanel(kStatusBand, color), 20);
    for (std::uint32_t other : {kYellow, kWhite, kRed}) {
      if (other != color) {
        EXPECT_EQ(CountInPanel(kStatusBand, other), 0);
      }
    }
  }
  void SetJob(ULONG state, CHAR drive, USHORT progress, USHORT head, USHORT tracksDone) {
    Job().state = state;
    Job().drive = drive;
    Job().progress = progress;
    Job().head = head;
    Job().tracksDone = tracksDone;
  }
};

TEST_F(PanelTest, BeforeTheFirstJobTheDefaultTitleShowsInYellow) {
  WinInvalidateRect(hwndPanel, nullptr, FALSE);
  ExpectStatusColor(kYellow);
  ExpectFigures(0, 0, 0);
  ExpectLabels();
  SavePanel("panel_default_title.png");
}

// Each state of a job paints its line in its colour, and the figures its fields say (the
// track is tracks done halved); each picture is kept for a look.
struct StateCase {
  ULONG state;
  CHAR drive;
  USHORT progress, head, tracksDone;
  std::uint32_t color;
  LONG track;
  const char *picture;
};

const StateCase kStates[] = {
    {JOB_READING, 'A', 37, 1, 45, kYellow, 22, "panel_reading.png"},
    {JOB_FORMATTING, 'B', 5, 0, 14, kRed, 7, "panel_formatting.png"},
    {JOB_VERIFYING, 'B', 99, 1, 158, kWhite, 79, "panel_verifying.png"},
};

TEST_F(PanelTest, EachStateShowsItsLineInItsColourAndTheFigures) {
  for (const StateCase &c : kStates) {
    SCOPED_TRACE(c.picture);
    SetJob(c.state, c.drive, c.progress, c.head, c.tracksDone);
    ShowJobStatus(0);  // paints before it returns
    ExpectStatusColor(c.color);
    ExpectFigures(c.progress, c.head, c.track);
    ExpectLabels();
    SavePanel(c.picture);
  }
}

TEST_F(PanelTest, DoneShowsAllSegmentsOfBothMeters) {
  SetJob(JOB_VERIFYING, 'B', 100, 1, 158);
  ShowJobStatus(0);
  Job().deviceParams.cSectors = 2880;
  Job().deviceParams.usSectorsPerTrack = 18;
  WorkerSlots[0].elapsedSeconds = 112;
  ShowJobDone("Done writing", 0);
  ExpectStatusColor(kYellow);
  ExpectFigures(100, 1, 80);
  SavePanel("panel_done.png");
}

TEST_F(PanelTest, AStatusOfTwoCharactersReplacesTheTitle) {
  WinInvalidateRect(hwndPanel, nullptr, FALSE);
  int title = CountInPanel(kStatusBand, kYellow);
  std::strcpy(DisplayState.statusText, "x");  // one character: still the title
  WinInvalidateRect(hwndPanel, nullptr, FALSE);
  EXPECT_EQ(CountInPanel(kStatusBand, kYellow), title);
  std::strcpy(DisplayState.statusText, "--");
  DisplayState.textColor = kWhite;
  WinInvalidateRect(hwndPanel, nullptr, FALSE);
  int dashes = CountInPanel(kStatusBand, kWhite);
  EXPECT_GT(dashes, 0);
  EXPECT_LT(dashes, title);
  EXPECT_EQ(CountInPanel(kStatusBand, kYellow), 0);
}

TEST_F(PanelTest, ALongStatusLineIsCutAtThePanelsRightEdge) {
  std::memset(DisplayState.statusText, 'W', 200);
  DisplayState.textColor = kYellow;
  WinInvalidateRect(hwndPanel, nullptr, FALSE);
  EXPECT_GT(CountInPanel({kPanelWidth - 30, kStatusBand.yBottom, kPanelWidth, kPanelHeight}, kYellow), 0);
  for (LONG y = kPanelY + kStatusBand.yBottom; y < kPanelY + kPanelHeight; y++)
    for (LONG x = kPanelX + kPanelWidth; x < kMainWidth; x++)
      ASSERT_EQ(MainPel(x, y), kMainColor) << x << "," << y;
  SavePanel("panel_long_line.png");
}

TEST_F(PanelTest, APartialInvalidationChangesOnlyItsRectangle) {
  SetJob(JOB_READING, 'A', 5, 0, 0);
  ShowJobStatus(0);
  std::vector<std::uint32_t> before;
  for (LONG y = 0; y < kPanelHeight; y++)
    for (LONG x = 0; x < kPanelWidth; x++) before.push_back(PanelPel(x, y));

  // The new state differs in the hundreds and units digits, the meters and the line.
  std::strcpy(DisplayState.percentText, "100");
  std::strcpy(DisplayState.statusText, "drive A: writing");
  const RECTL hundreds = {0, 0, 32, 45};
  WinInvalidateRect(hwndPanel, &hundreds, FALSE);

  ExpectDigit(kHundreds, 1, "hundreds");
  int changed = 0;
  for (LONG y = 0; y < kPanelHeight; y++) {
    for (LONG x = 0; x < kPanelWidth; x++) {
      bool inside = x >= hundreds.xLeft && x < hundreds.xRight && y >= hundreds.yBottom && y < hundreds.yTop;
      std::uint32_t now = PanelPel(x, y);
      if (!inside) {
        ASSERT_EQ(now, before[y * kPanelWidth + x]) << "outside the rectangle at " << x << "," << y;
      }
      changed += now != before[y * kPanelWidth + x];
    }
  }
  EXPECT_GT(changed, 0);
  ExpectDigit(kUnits, 5, "units, not repainted");
  SavePanel("panel_partial.png");
}

}  // namespace
