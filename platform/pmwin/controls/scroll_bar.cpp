// The scroll bar's procedure: its range and position, and the mouse on its parts.
#include "pmwin/controls/scroll_bar.h"

#include <algorithm>

#include "pmwin/controls/control_classes.h"
#include "pmwin/controls/control_look.h"
#include "pmwin/controls/control_state.h"
#include "pmwin/controls/notify.h"

namespace os2win {

namespace {

RECTL RectOf(HWND hwnd) {
  RECTL r{};
  WinQueryWindowRect(hwnd, &r);
  return r;
}

bool Inside(const RECTL &r, LONG x, LONG y) {
  return x >= r.xLeft && x < r.xRight && y >= r.yBottom && y < r.yTop;
}

void Tell(HWND hwnd, const ScrollBarState *s, USHORT code, SHORT pos) {
  USHORT id = static_cast<USHORT>(WinQueryWindowULong(hwnd, QWS_ID));
  // A bar without an owner reports nothing.
  if (HWND owner = WinQueryWindow(hwnd, QW_OWNER); owner != NULLHANDLE)
    WinSendMsg(owner, WM_VSCROLL, MPFROMSHORT(id), MPFROM2SHORT(pos, code));
  (void)s;
}

ScrollPart PartAt(HWND hwnd, const ScrollBarState &s, LONG x, LONG y) {
  ScrollGeometry g = GeometryOf(RectOf(hwnd), s);
  // The arrows are tested before the range, so they still answer when there is nothing to scroll;
  // the track and thumb then do not.
  if (Inside(g.up, x, y)) return kPartLineUp;
  if (Inside(g.down, x, y)) return kPartLineDown;
  if (s.last <= s.first || !Inside(g.track, x, y)) return kPartNone;
  if (Inside(g.thumb, x, y)) return kPartThumb;
  // Window y grows upward, so a point above the thumb pages up.
  return y >= g.thumb.yTop ? kPartPageUp : kPartPageDown;
}

// The position the thumb's top at y (window coordinates) stands for.
SHORT PositionAt(HWND hwnd, const ScrollBarState &s, LONG thumbTop) {
  ScrollGeometry g = GeometryOf(RectOf(hwnd), s);
  // The distance the thumb can move is the track's length less its own. If there is none, or the
  // range is empty, the position is the first one.
  LONG travel = (g.track.yTop - g.track.yBottom) - (g.thumb.yTop - g.thumb.yBottom);
  if (travel <= 0 || s.last <= s.first) return s.first;
  LONG down = std::clamp<LONG>(g.track.yTop - thumbTop, 0, travel);
  LONG range = s.last - s.first;
  // Adding half the travel rounds to the nearest position. With a range of 0 to 10 and a travel of
  // 80, 43 pels down gives 5 and 44 gives 6.
  return static_cast<SHORT>(s.first + (down * range + travel / 2) / travel);
}

MRESULT Press(HWND hwnd, ScrollBarState *s, MPARAM mp1) {
  LONG x = SHORT1FROMMP(mp1), y = static_cast<SHORT>(SHORT2FROMMP(mp1));
  ScrollPart part = PartAt(hwnd, *s, x, y);
  // Indexed by ScrollPart, so the order must follow that type. The zeros stand for no part and the
  // thumb, which return before the table is used.
  static constexpr USHORT kCodes[] = {0, SB_LINEUP, SB_LINEDOWN, SB_PAGEUP, SB_PAGEDOWN, 0};
  if (part == kPartNone) return MRFROMLONG(TRUE);
  s->pressed = part;
  if (part == kPartThumb) {
    s->dragging = true;
    // Remembers how far the thumb's top is above the pointer, so it does not jump to it. With the
    // top at 70 and a press at 64 the grab is 6, and a move to 50 puts the top at 56.
    s->grab = GeometryOf(RectOf(hwnd), *s).thumb.yTop - y;
    WinSetCapture(HWND_DESKTOP, hwnd);
    RepaintNow(hwnd);
    return MRFROMLONG(TRUE);
  }
  RepaintNow(hwnd);
  // The arrows and the page areas leave the position as it is; the owner is told the present one
  // with the code of the request.
  Tell(hwnd, s, kCodes[part], s->pos);
  return MRFROMLONG(TRUE);
}

MRESULT Drag(HWND hwnd, ScrollBarState *s, MPARAM mp1) {
  if (!s->dragging) return WinDefWindowProc(hwnd, WM_MOUSEMOVE, mp1, MPVOID);
  SHORT pos = PositionAt(hwnd, *s, static_cast<SHORT>(SHORT2FROMMP(mp1)) + s->grab);
  // Moves that stay within one position are not reported. The new position is stored before the
  // owner is told, so an SBM_SETPOS with the same value finds nothing to change.
  if (pos != s->pos) {
    s->pos = pos;
    RepaintNow(hwnd);
    Tell(hwnd, s, SB_SLIDERTRACK, pos);
  }
  return MRFROMLONG(TRUE);
}

MRESULT Release(HWND hwnd, ScrollBarState *s) {
  // A release without a press on one of the parts sends nothing.
  if (s->pressed == kPartNone) return MRFROMLONG(TRUE);
  // The drag is remembered and the state cleared before the messages go out, so the owner's
  // handlers find the bar at rest.
  bool dragged = s->dragging;
  s->dragging = false;
  s->pressed = kPartNone;
  if (WinQueryCapture(HWND_DESKTOP) == hwnd) WinSetCapture(HWND_DESKTOP, NULLHANDLE);
  RepaintNow(hwnd);
  // After a drag the final position comes first and the end of scrolling second; after an arrow or
  // page press there is just the end.
  if (dragged) Tell(hwnd, s, SB_SLIDERPOSITION, s->pos);
  Tell(hwnd, s, SB_ENDSCROLL, s->pos);
  return MRFROMLONG(TRUE);
}

void SetPos(HWND hwnd, ScrollBarState *s, LONG pos) {
  // The upper bound is never below the lower one, as std::clamp requires. With first 5 and last 2,
  // any position becomes 5.
  SHORT clamped = static_cast<SHORT>(std::clamp<LONG>(pos, s->first, std::max(s->first, s->last)));
  if (clamped == s->pos) return;
  s->pos = clamped;
  WinInvalidateRect(hwnd, nullptr, FALSE);
}

MRESULT ScrollBarMessage(HWND hwnd, ScrollBarState *s, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case SBM_SETSCROLLBAR:
      // The range is stored before the position, which has to be clamped to the new limits and not
      // the old.
      s->first = static_cast<SHORT>(SHORT1FROMMP(mp2));
      s->last = static_cast<SHORT>(SHORT2FROMMP(mp2));
      s->pos = static_cast<SHORT>(
          std::clamp<LONG>(static_cast<SHORT>(SHORT1FROMMP(mp1)), s->first, std::max(s->first, s->last)));
      WinInvalidateRect(hwnd, nullptr, FALSE);
      return MRFROMLONG(TRUE);
    case SBM_SETPOS:
      SetPos(hwnd, s, static_cast<SHORT>(SHORT1FROMMP(mp1)));
      return MRFROMLONG(TRUE);
    case SBM_QUERYPOS:
      // Cast to unsigned so that a negative position does not spread its sign into the upper half
      // of the result.
      return MRFROMSHORT(static_cast<USHORT>(s->pos));
    case SBM_QUERYRANGE:
      // The first position goes in the low half and the last in the high half: 1 and 10 give
      // 0x000A0001.
      return MRFROMLONG(static_cast<ULONG>(static_cast<USHORT>(s->first)) |
                        (static_cast<ULONG>(static_cast<USHORT>(s->last)) << 16));
    case SBM_SETTHUMBSIZE:
      s->visible = SHORT1FROMMP(mp1);
      s->total = SHORT2FROMMP(mp1);
      WinInvalidateRect(hwnd, nullptr, FALSE);
      return MRFROMLONG(TRUE);
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

}  // namespace

MRESULT EXPENTRY ScrollBarProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  ScrollBarState *s = ControlOf<ScrollBarState>(hwnd);
  if (s == nullptr) return WinDefWindowProc(hwnd, msg, mp1, mp2);
  switch (msg) {
    case WM_PAINT:
      PaintScrollBar(hwnd, *s);
      return 0;
    case WM_BUTTON1DOWN:
    // The second press of a double click counts as a press of its own, so quick clicks on an arrow
    // do not lose steps.
    case WM_BUTTON1DBLCLK:
      return Press(hwnd, s, mp1);
    case WM_MOUSEMOVE:
      return Drag(hwnd, s, mp1);
    case WM_BUTTON1UP:
      return Release(hwnd, s);
    case WM_VSCROLL:
      // The wheel turned over the bar: the owner scrolls as for the arrows.
      if (SHORT2FROMMP(mp2) == SB_LINEUP || SHORT2FROMMP(mp2) == SB_LINEDOWN)
        Tell(hwnd, s, SHORT2FROMMP(mp2), s->pos);
      return 0;
    case WM_ENABLE:
      RepaintNow(hwnd);
      return 0;
    case WM_QUERYDLGCODE:
      return 0;
  }
  return ScrollBarMessage(hwnd, s, msg, mp1, mp2);
}

}  // namespace os2win
