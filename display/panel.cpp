// Painting the panel: the whole panel is composed on the off-screen surface at every paint,
// then only the update rectangle is copied to the window, so the panel never flickers.
#include "display/panel.h"

#include <cstdlib>
#include <cstring>

#include "display/display_state.h"
#include "display/figures.h"
#include "display/surface.h"

#define PANEL_FONT_ID 1
#define LABEL_COLOR 0x00FFFF
// Before the first job the colour is still 0, black on black: the title then takes the
// status line's yellow.
#define DEFAULT_TITLE_COLOR 0xFFFF00
#define DEFAULT_TITLE "vorlen"

// A digit's place on the panel in pels from its lower left corner, with the thickness passed on
// for its segments.
struct DigitPlace {
  FigureBox box;
  LONG thickness;
};

static const DigitPlace percentHundreds = {{5, 5, 24, 36}, 2};
static const DigitPlace percentTens = {{35, 5, 20, 30}, 3};
static const DigitPlace percentUnits = {{65, 5, 16, 24}, 4};
static const DigitPlace headDigit = {{100, 30, 20, 30}, 3};
static const DigitPlace trackTens = {{145, 30, 20, 30}, 3};
static const DigitPlace trackUnits = {{170, 30, 20, 30}, 3};
static const FigureBox stackedMeter = {40, 50, 10, 15};
static const FigureBox sideMeter = {120, 25, 36, 24};  // 24: the segments' far edge

static VOID SelectPanelFont(VOID) {
  CreateDisplayFont(hpsMem, PANEL_FONT_ID, FONT_FACE_HELV, FONT_SIZE_8, 0);
  GpiSetCharSet(hpsMem, PANEL_FONT_ID);
}

// The status line, its baseline one maximum ascent below the window's top edge taken in
// whole dialog units.
static VOID DrawStatusLine(const RECTL *window) {
  POINTL size = {window->xRight, window->yTop};
  WinMapDlgPoints(HWND_DESKTOP, &size, 1, FALSE);

  SelectPanelFont();
  FONTMETRICS metrics;
  memset(&metrics, 0, sizeof metrics);
  GpiQueryFontMetrics(hpsMem, sizeof metrics, &metrics);

  POINTL start = {2, size.y};
  WinMapDlgPoints(HWND_DESKTOP, &start, 1, TRUE);
  // lMaxBaselineExt is ascender plus descender, so this moves down by the ascender alone: with an
  // extent of 16 and a descender of 3, by 13.
  start.y = start.y + metrics.lMaxDescender - metrics.lMaxBaselineExt;

  LONG length = (LONG)strlen(DisplayState.statusText);
  LONG color = DisplayState.textColor;
  // Text shorter than two characters counts as no status. A colour that a job has already set is
  // kept for the title.
  if (color == 0 && length < 2) {
    color = DEFAULT_TITLE_COLOR;
  }
  GpiSetColor(hpsMem, color);
  GpiSetCharSet(hpsMem, PANEL_FONT_ID);
  if (length < 2) {
    // The 6 is the length of DEFAULT_TITLE and must change with it.
    GpiCharStringAt(hpsMem, &start, 6, DEFAULT_TITLE);
  } else {
    GpiCharStringAt(hpsMem, &start, length, DisplayState.statusText);
  }
  GpiDeleteSetId(hpsMem, PANEL_FONT_ID);
}

static VOID DrawLabels(VOID) {
  // DrawStatusLine ends by deleting the font id, so the font is created again here.
  SelectPanelFont();
  GpiSetColor(hpsMem, LABEL_COLOR);
  POINTL hd = {90, 5};
  GpiCharStringAt(hpsMem, &hd, 2, "hd");
  POINTL track = {110, 5};
  GpiCharStringAt(hpsMem, &track, 5, "track");
}

static VOID DrawDigit(const DigitPlace *place, LONG value) {
  DrawSegmentDigit(hpsMem, &place->box, place->thickness, value, 1);
}

static VOID DrawFigures(VOID) {
  // Base 10 is explicit, so the "07" that ShowJobStatus writes for 7 is not read as octal; empty
  // text gives 0.
  LONG percent = (LONG)strtol(DisplayState.percentText, NULL, 10);
  DrawDigit(&percentHundreds, percent / 100);
  DrawDigit(&percentTens, (percent % 100) / 10);
  DrawDigit(&percentUnits, percent % 10);
  DrawDigit(&headDigit, DisplayState.headNumber);
  // Track 79 gives 7 and 9. From 100 on the tens value exceeds 9, and such a digit has all its
  // segments dim.
  DrawDigit(&trackTens, DisplayState.trackNumber / 10);
  DrawDigit(&trackUnits, DisplayState.trackNumber % 10);

  // One segment per full ten percent: 42 lights 4, 9 lights none, 100 lights all ten.
  LONG litCount = abs(percent / 10);
  DrawBarMeter(hpsMem, &stackedMeter, litCount, 1, 1);
  DrawBarMeter(hpsMem, &sideMeter, litCount, 0, 1);
}

static VOID CopyToWindow(HWND hwnd) {
  RECTL update = {0, 0, 0, 0};
  HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &update);
  // Target corners, then source corners. They are equal because surface and window share
  // coordinates, so nothing is shifted or scaled.
  POINTL points[4] = {
      {update.xLeft, update.yBottom},
      {update.xRight, update.yTop},
      {update.xLeft, update.yBottom},
      {update.xRight, update.yTop},
  };
  GpiBitBlt(hps, hpsMem, 4, points, ROP_SRCCOPY, BBO_IGNORE);
  WinEndPaint(hps);
}

static MRESULT PaintPanel(HWND hwnd) {
  RECTL window;
  WinQueryWindowRect(hwnd, &window);
  // The surface still holds the previous paint, so it is cleared before the text, which would
  // otherwise pile up over the old line.
  WinFillRect(hpsMem, &window, 0);
  DrawStatusLine(&window);
  DrawLabels();
  DrawFigures();
  GpiDeleteSetId(hpsMem, PANEL_FONT_ID);
  CopyToWindow(hwnd);
  return MRFROMLONG(TRUE);
}

MRESULT EXPENTRY TextWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_PAINT:
      return PaintPanel(hwnd);
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}
