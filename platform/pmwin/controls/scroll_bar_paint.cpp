// Painting the scroll bar: raised arrow buttons at the ends, the track in a pale colour
// and the thumb raised on it; a bar with nothing to scroll shows its arrows half-toned
// and no thumb.
#include <algorithm>

#include "pmwin/controls/control_look.h"
#include "pmwin/controls/scroll_bar.h"

namespace os2win {

namespace {

constexpr LONG kLeastThumb = 8;

void RaisedBox(HPS hps, const RECTL &r, bool pressed) {
  LONG light = SystemRgb(SYSCLR_BUTTONLIGHT), dark = SystemRgb(SYSCLR_BUTTONDARK);
  LONG face = SystemRgb(SYSCLR_BUTTONMIDDLE);
  DrawRing(hps, r, {SystemRgb(SYSCLR_WINDOWFRAME), SystemRgb(SYSCLR_WINDOWFRAME)});
  RECTL in = Shrink(r, 1);
  if (pressed)
    DrawRing(hps, in, {dark, face});
  else
    DrawRing(hps, in, {light, dark});
  FillRgb(hps, Shrink(in, 1), face);
}

// A solid triangle pointing up or down, centred in r, one pel row at a time.
void Arrow(HPS hps, const RECTL &r, bool up, LONG rgb) {
  LONG cx = (r.xLeft + r.xRight) / 2, width = r.xRight - r.xLeft;
  LONG rows = std::max<LONG>(2, (width + 1) / 2);
  LONG top = (r.yBottom + r.yTop + rows) / 2;
  for (LONG i = 0; i < rows; ++i) {
    LONG half = up ? i : rows - 1 - i;
    FillRgb(hps, {cx - half, top - i - 1, cx + half + 1, top - i}, rgb);
  }
}

}  // namespace

ScrollGeometry GeometryOf(const RECTL &rect, const ScrollBarState &s) {
  ScrollGeometry g{};
  LONG height = rect.yTop - rect.yBottom;
  LONG arrow = std::min<LONG>(rect.xRight - rect.xLeft, height / 2);
  g.up = {rect.xLeft, rect.yTop - arrow, rect.xRight, rect.yTop};
  g.down = {rect.xLeft, rect.yBottom, rect.xRight, rect.yBottom + arrow};
  g.track = {rect.xLeft, g.down.yTop, rect.xRight, g.up.yBottom};
  LONG length = g.track.yTop - g.track.yBottom;
  LONG thumb = length;
  if (s.last > s.first) {
    LONG whole = s.total > 0 ? s.total : 0;
    thumb = whole > 0 ? length * std::min<LONG>(s.visible, whole) / whole : length / 4;
    thumb = std::clamp<LONG>(thumb, std::min(kLeastThumb, length), length);
  }
  LONG travel = length - thumb, range = s.last - s.first;
  LONG down = range > 0 ? travel * (s.pos - s.first) / range : 0;
  g.thumb = {rect.xLeft, g.track.yTop - down - thumb, rect.xRight, g.track.yTop - down};
  return g;
}

void PaintScrollBar(HWND hwnd, const ScrollBarState &s) {
  RECTL rect{};
  WinQueryWindowRect(hwnd, &rect);
  HPS hps = WinBeginPaint(hwnd, NULLHANDLE, nullptr);
  if (hps == NULLHANDLE) return;
  ScrollGeometry g = GeometryOf(rect, s);
  bool active = s.last > s.first && WinIsWindowEnabled(hwnd);
  LONG ink = active ? SystemRgb(SYSCLR_WINDOWTEXT) : SystemRgb(SYSCLR_BUTTONDARK);
  RaisedBox(hps, g.up, s.pressed == kPartLineUp);
  Arrow(hps, Shrink(g.up, 2), true, ink);
  RaisedBox(hps, g.down, s.pressed == kPartLineDown);
  Arrow(hps, Shrink(g.down, 2), false, ink);
  FillRgb(hps, g.track, SystemRgb(SYSCLR_BUTTONLIGHT));
  DrawRing(hps, g.track, {SystemRgb(SYSCLR_BUTTONDARK), SystemRgb(SYSCLR_BUTTONDARK)});
  if (active) RaisedBox(hps, g.thumb, false);
  WinEndPaint(hps);
}

}  // namespace os2win
