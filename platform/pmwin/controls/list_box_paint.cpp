// Painting the list box: a sunken one-pel border, the field colour, and only the items
// that show, so a list of any length paints in the time of one screenful.
#include <algorithm>

#include "pmgpi/code_page.h"
#include "pmwin/controls/control_look.h"
#include "pmwin/controls/list_box.h"
#include "pmwin/controls/scroll_bar.h"

namespace os2win {

namespace {

constexpr LONG kTextIndent = 2;

LONG FontHeight(HPS hps) {
  FONTMETRICS fm{};
  GpiQueryFontMetrics(hps, sizeof fm, &fm);
  // Never below 1, because row counts are found by dividing by this height.
  return std::max<LONG>(1, fm.lMaxAscender + fm.lMaxDescender);
}

}  // namespace

RECTL ListArea(HWND hwnd) {
  RECTL r{};
  WinQueryWindowRect(hwnd, &r);
  // The scroll bar's width already covers the right border, so no extra pel comes off there. In a
  // window narrower than the bar, the maximum makes the area empty instead of giving it a negative
  // width.
  return {r.xLeft + 1, r.yBottom + 1, std::max(r.xLeft + 1, r.xRight - kScrollBarWidth), r.yTop - 1};
}

LONG ItemHeight(HWND hwnd, ListBoxState *s) {
  // Zero means not yet measured. Without a presentation space 12 is stored instead, and it stays
  // until a paint or a reset replaces it.
  if (s->itemHeight == 0) {
    HPS hps = WinGetPS(hwnd);
    s->itemHeight = hps != NULLHANDLE ? FontHeight(hps) : 12;
    if (hps != NULLHANDLE) WinReleasePS(hps);
  }
  return s->itemHeight;
}

long VisibleItems(HWND hwnd, ListBoxState *s) {
  RECTL area = ListArea(hwnd);
  // Counts whole rows only: 65 pels with rows of 10 give 6, although painting also draws the
  // partial seventh.
  return std::max<LONG>(0, area.yTop - area.yBottom) / ItemHeight(hwnd, s);
}

void PaintListBox(HWND hwnd, ListBoxState *s) {
  RECTL rect{};
  WinQueryWindowRect(hwnd, &rect);
  HPS hps = WinBeginPaint(hwnd, NULLHANDLE, nullptr);
  if (hps == NULLHANDLE) return;
  GpiCreateLogColorTable(hps, 0, LCOLF_RGB, 0, 0, nullptr);
  // Measured in the very presentation space that draws the rows, and stored so that later hit
  // tests and scrolling use the height seen on screen.
  s->itemHeight = FontHeight(hps);
  RECTL area = ListArea(hwnd);
  DrawRing(hps, rect, {SystemRgb(SYSCLR_BUTTONDARK), SystemRgb(SYSCLR_BUTTONLIGHT)});
  LONG back = ControlColor(hwnd, {PP_BACKGROUNDCOLOR, PP_BACKGROUNDCOLORINDEX, SYSCLR_WINDOW, false});
  LONG fore = ControlColor(hwnd, {PP_FOREGROUNDCOLOR, PP_FOREGROUNDCOLORINDEX, SYSCLR_WINDOWTEXT, false});
  FillRgb(hps, area, back);
  bool enabled = WinIsWindowEnabled(hwnd), focused = WinQueryFocus(HWND_DESKTOP) == hwnd;
  LONG top = area.yTop;
  // Rows go down from the top edge, and the loop ends at the last item or once a row would start
  // at or under the area's bottom.
  for (long i = s->top; i < s->items.Count() && top > area.yBottom; ++i, top -= s->itemHeight) {
    RECTL line{area.xLeft, top - s->itemHeight, area.xRight, top};
    bool selected = i == s->selected;
    if (selected) FillRgb(hps, line, SystemRgb(SYSCLR_HILITEBACKGROUND));
    std::string shown = os2gpi::CodePageOfUtf8(s->items.Text(i));
    RECTL text{line.xLeft + kTextIndent, line.yBottom, line.xRight, line.yTop};
    DrawTextLine(hps, shown.c_str(), text,
                 {DT_LEFT | DT_VCENTER, selected ? SystemRgb(SYSCLR_HILITEFOREGROUND) : fore, !enabled});
    if (selected && focused) FocusRect(hps, line, selected ? SystemRgb(SYSCLR_HILITEFOREGROUND) : fore);
  }
  WinEndPaint(hps);
}

}  // namespace os2win
