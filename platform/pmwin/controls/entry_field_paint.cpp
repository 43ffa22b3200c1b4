// Painting the entry field: a sunken border, the field colour (the dialog's colour when
// it is read-only), the visible part of the text with its selection in the hilite
// colours, and the cursor, a bar before the character it stands at, while focused.
#include <algorithm>

#include "pmgpi/code_page.h"
#include "pmwin/controls/control_look.h"
#include "pmwin/controls/entry_field.h"

namespace os2win {

namespace {

constexpr LONG kBorder = 2;
constexpr LONG kMargin = 2;

// The boundaries of every character of the shown text (one byte per code point).
std::vector<LONG> Measure(HPS hps, const std::string &shown) {
  std::vector<LONG> edges(shown.size() + 1, 0);
  POINTL box[TXTBOX_COUNT];
  for (std::size_t i = 0; i < shown.size(); ++i) {
    GpiQueryTextBox(hps, 1, &shown[i], TXTBOX_COUNT, box);
    edges[i + 1] = edges[i] + box[TXTBOX_CONCAT].x;
  }
  return edges;
}

// Keeps the cursor inside the view, moving the view no more than it must.
void FollowCursor(EntryFieldState *s, LONG width) {
  LONG at = s->edges[s->text.Cursor()];
  if (at - s->scroll > width - 1) s->scroll = at - width + 1;
  if (at < s->scroll) s->scroll = at;
  LONG most = std::max<LONG>(0, s->edges.back() - width + 1);
  s->scroll = std::clamp<LONG>(s->scroll, 0, most);
}

}  // namespace

RECTL EntryArea(HWND hwnd) {
  RECTL r{};
  WinQueryWindowRect(hwnd, &r);
  return {r.xLeft + kBorder + kMargin, r.yBottom + kBorder,
          std::max(r.xLeft + kBorder + kMargin, r.xRight - kBorder - kMargin), r.yTop - kBorder};
}

std::size_t PositionAtX(HWND hwnd, const EntryFieldState &s, LONG x) {
  if (s.edges.size() != s.text.Length() + 1) return s.text.Length();
  LONG at = x - EntryArea(hwnd).xLeft + s.scroll;
  // The nearer boundary: past the middle of a character is after it.
  for (std::size_t i = 0; i + 1 < s.edges.size(); ++i)
    if (at < (s.edges[i] + s.edges[i + 1] + 1) / 2) return i;
  return s.text.Length();
}

void PaintEntryField(HWND hwnd, EntryFieldState *s) {
  RECTL rect{};
  WinQueryWindowRect(hwnd, &rect);
  HPS hps = WinBeginPaint(hwnd, NULLHANDLE, nullptr);
  if (hps == NULLHANDLE) return;
  GpiCreateLogColorTable(hps, 0, LCOLF_RGB, 0, 0, nullptr);
  bool readOnly = (WinQueryWindowULong(hwnd, QWL_STYLE) & ES_READONLY) != 0;
  bool enabled = WinIsWindowEnabled(hwnd), focused = WinQueryFocus(HWND_DESKTOP) == hwnd;
  LONG back = ControlColor(hwnd, {PP_BACKGROUNDCOLOR, PP_BACKGROUNDCOLORINDEX,
                                  readOnly ? SYSCLR_DIALOGBACKGROUND : SYSCLR_ENTRYFIELD, false});
  LONG fore = ControlColor(hwnd, {PP_FOREGROUNDCOLOR, PP_FOREGROUNDCOLORINDEX, SYSCLR_WINDOWTEXT, false});
  RECTL inner{rect.xLeft + 1, rect.yBottom + 1, rect.xRight - 1, rect.yTop - 1};
  RECTL field{inner.xLeft + 1, inner.yBottom + 1, inner.xRight - 1, inner.yTop - 1};
  FillRgb(hps, field, back);

  std::string shown = os2gpi::CodePageOfUtf8(s->text.Text());
  s->edges = Measure(hps, shown);
  RECTL area = EntryArea(hwnd);
  FollowCursor(s, area.xRight - area.xLeft);
  LONG x0 = area.xLeft - s->scroll;
  RECTL line{x0, area.yBottom, x0 + s->edges.back() + 1, area.yTop};
  DrawTextLine(hps, shown.c_str(), line, {DT_LEFT | DT_VCENTER, fore, !enabled});
  if (focused && s->text.HasSelection()) {
    std::size_t a = s->text.SelFirst(), b = s->text.SelEnd();
    RECTL sel{std::max(area.xLeft, x0 + s->edges[a]), area.yBottom, std::min(area.xRight, x0 + s->edges[b]),
              area.yTop};
    FillRgb(hps, sel, SystemRgb(SYSCLR_HILITEBACKGROUND));
    std::string part = shown.substr(a, b - a);
    DrawTextLine(hps, part.c_str(), {x0 + s->edges[a], area.yBottom, x0 + s->edges[b] + 1, area.yTop},
                 {DT_LEFT | DT_VCENTER, SystemRgb(SYSCLR_HILITEFOREGROUND), false});
  }
  // Text that runs past the view is hidden behind the margins and the border again.
  FillRgb(hps, {rect.xLeft, rect.yBottom, area.xLeft, rect.yTop}, back);
  FillRgb(hps, {area.xRight, rect.yBottom, rect.xRight, rect.yTop}, back);
  DrawRing(hps, rect, {SystemRgb(SYSCLR_BUTTONDARK), SystemRgb(SYSCLR_BUTTONLIGHT)});
  DrawRing(hps, inner, {SystemRgb(SYSCLR_WINDOWFRAME), SystemRgb(SYSCLR_BUTTONMIDDLE)});
  if (focused && !readOnly) {
    LONG cx = x0 + s->edges[s->text.Cursor()];
    if (cx >= area.xLeft - 1 && cx <= area.xRight)
      FillRgb(hps, {cx, area.yBottom + 1, cx + 1, area.yTop - 1}, fore);
  }
  WinEndPaint(hps);
}

}  // namespace os2win
