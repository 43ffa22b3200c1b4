// Position, size and z-order of windows.
#include <algorithm>

#include "pmwin/paint.h"
#include "pmwin/window_tree.h"

using namespace os2win;

namespace {

void MoveSurface(Session *s, Window *w) {
  s->driver->MoveSurface(w->surface, w->x, s->desktop.cy - (w->y + w->cy), w->cx, w->cy);
}

// The window leaves the list before behind is looked up. An unknown handle, or the window's own,
// is therefore not found and puts it at the front.
void Reorder(Window *w, HWND behind) {
  auto &siblings = w->parent->children;
  std::erase(siblings, w);
  if (behind == HWND_BOTTOM) {
    siblings.push_back(w);
    return;
  }
  auto it = std::find_if(siblings.begin(), siblings.end(), [&](Window *x) { return x->hwnd == behind; });
  if (behind != HWND_TOP && it != siblings.end())
    siblings.insert(it + 1, w);
  else
    siblings.insert(siblings.begin(), w);
}

// Invalidates what a resize uncovered: everything for CS_SIZEREDRAW, else the new strips
// at the right and at the top (the origin stays at the bottom left).
void InvalidateAfterResize(Window *w, LONG oldCx, LONG oldCy) {
  if (w->cls->style & CS_SIZEREDRAW) {
    Invalidate(w, WindowRect(w), true);
    return;
  }
  // A synchronous paint of the first strip may destroy the window.
  HWND hwnd = w->hwnd;
  // Growing from 100 x 50 to 120 x 80 invalidates x 100 to 120 over the full height of 80, then y
  // 50 to 80 for x 0 to 100, so the strips do not overlap.
  LONG cx = w->cx, cy = w->cy;
  if (cx > oldCx) Invalidate(w, {oldCx, 0, cx, cy}, true);
  if (cy > oldCy && Find(hwnd) != nullptr) Invalidate(w, {0, oldCy, std::min(oldCx, cx), cy}, true);
}

// The driver can only raise a surface to the top, so a top-level window put elsewhere in
// the z-order is followed by raising each window in front of it, back to front.
void RestackSurfaces(Session *s, Window *w) {
  auto &tops = s->desktop.children;  // front first
  auto it = std::find(tops.begin(), tops.end(), w);
  // The reverse iterator made from it + 1 starts at w itself. With the order A, B, w, C it raises
  // w, B, then A, which leaves C behind them.
  for (auto raise = std::make_reverse_iterator(it + 1); raise != tops.rend(); ++raise)
    s->driver->RaiseSurface((*raise)->surface);
}

}  // namespace

// Fields, pictures, z-order and surface are all updated before the first message, so handlers see
// the finished state. A handler may destroy the window, so the handle is looked up again after the
// sends; a window lost that way still counts as success.
BOOL WinSetWindowPos(HWND hwnd, HWND hwndInsertBehind, LONG x, LONG y, LONG cx, LONG cy, ULONG fl) {
  Session *s = MainSession();
  Window *w = Find(hwnd);
  if (s == nullptr || w == nullptr) return FALSE;
  x = ClampPosition(x), y = ClampPosition(y), cx = ClampSize(cx), cy = ClampSize(cy);
  // Refused before any field changes, so a failed call leaves the window as it was.
  if ((fl & SWP_SIZE) && IsPictureTooLarge(cx, cy)) return FALSE;
  RECTL oldPlace{w->x, w->y, w->x + w->cx, w->y + w->cy};
  LONG oldCx = w->cx, oldCy = w->cy;
  bool sized = (fl & SWP_SIZE) && (cx != w->cx || cy != w->cy);
  bool moved = (fl & SWP_MOVE) && (x != w->x || y != w->y);
  if (fl & SWP_MOVE) {
    w->x = x;
    w->y = y;
  }
  if (sized) {
    w->cx = cx;
    w->cy = cy;
    ResizeKeepingBottomLeft(w->content, w->cx, w->cy, kUnpainted);
    if (IsTopLevel(w)) ResizeKeepingBottomLeft(w->composed, w->cx, w->cy, 0);
  }
  if (fl & SWP_ZORDER) {
    Reorder(w, hwndInsertBehind);
    if (IsTopLevel(w)) RestackSurfaces(s, w);
  }
  // A change of height alone also shifts the surface's y, which the driver measures from the top
  // of the screen.
  if (IsTopLevel(w) && (sized || moved)) MoveSurface(s, w);
  if (sized) {
    Send(w, WM_SIZE, MPFROM2SHORT(oldCx, oldCy), MPFROM2SHORT(w->cx, w->cy));
    if (Find(hwnd) == nullptr) return TRUE;
    InvalidateAfterResize(w, oldCx, oldCy);
    if (Find(hwnd) == nullptr) return TRUE;
  }
  if (moved && (w->cls->style & CS_MOVENOTIFY)) Send(w, WM_MOVE, MPVOID, MPVOID);
  if (Find(hwnd) == nullptr) return TRUE;
  // A child is drawn into its parent's picture, so the parent is recomposed over both the old
  // place, now uncovered, and the new one.
  if (!IsTopLevel(w) && (sized || moved || (fl & SWP_ZORDER)) && IsShowing(w->parent))
    Recompose(w->parent, Union(oldPlace, {w->x, w->y, w->x + w->cx, w->y + w->cy}));
  if (IsTopLevel(w) && sized) Recompose(w, WindowRect(w));
  if (fl & SWP_SHOW) WinShowWindow(hwnd, TRUE);
  if (fl & SWP_HIDE) WinShowWindow(hwnd, FALSE);
  if ((fl & SWP_ACTIVATE) && Find(hwnd) != nullptr) Activate(IsTopLevel(w) ? w : TopLevelOf(w));
  return TRUE;
}

BOOL WinQueryWindowPos(HWND hwnd, PSWP pswp) {
  Window *w = FindOrDesktop(hwnd);
  if (w == nullptr || pswp == nullptr) return FALSE;
  *pswp = {};
  pswp->fl = (w->style & WS_VISIBLE) ? SWP_SHOW : SWP_HIDE;
  pswp->x = w->x;
  pswp->y = w->y;
  pswp->cx = w->cx;
  pswp->cy = w->cy;
  // This is the sibling just in front, or HWND_TOP when there is none, so handing it back to
  // WinSetWindowPos as hwndInsertBehind keeps the window's place in the z-order.
  HWND previous = WinQueryWindow(hwnd, QW_PREV);
  pswp->hwndInsertBehind = previous != NULLHANDLE ? previous : HWND_TOP;
  pswp->hwnd = hwnd;
  return TRUE;
}

BOOL WinQueryWindowRect(HWND hwnd, PRECTL prclDest) {
  Window *w = FindOrDesktop(hwnd);
  if (w == nullptr || prclDest == nullptr) return FALSE;
  *prclDest = WindowRect(w);
  return TRUE;
}

// Converts through screen coordinates: with origins at x 100 for the source and 30 for the target,
// x 5 becomes 5 + 100 - 30 = 75. A count of zero or less changes nothing and succeeds.
BOOL WinMapWindowPoints(HWND hwndFrom, HWND hwndTo, PPOINTL prgptl, LONG cwpt) {
  Window *from = FindOrDesktop(hwndFrom);
  Window *to = FindOrDesktop(hwndTo);
  if (from == nullptr || to == nullptr || (prgptl == nullptr && cwpt > 0)) return FALSE;
  POINTL a = ScreenOrigin(from), b = ScreenOrigin(to);
  for (LONG i = 0; i < cwpt; ++i) {
    // The leading 0LL makes the additions run in long long, so the sum is formed before
    // SaturateLong brings it back into the range of LONG.
    prgptl[i].x = SaturateLong(0LL + prgptl[i].x + a.x - b.x);
    prgptl[i].y = SaturateLong(0LL + prgptl[i].y + a.y - b.y);
  }
  return TRUE;
}
