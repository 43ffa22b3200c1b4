// Showing and hiding windows, and enabling and disabling them.
#include "pmwin/paint.h"
#include "pmwin/window_tree.h"

using namespace os2win;

// Flips WS_VISIBLE or WS_DISABLED in the window's style and then sends WM_SHOW or WM_ENABLE, so
// the procedure already finds the new state in place. A call that changes nothing returns TRUE
// without a message. Showing and hiding go on to update the driver's surface, the activation and
// the picture of the parent.
BOOL WinShowWindow(HWND hwnd, BOOL fShow) {
  Session *s = MainSession();
  Window *w = Find(hwnd);
  if (s == nullptr || w == nullptr) return FALSE;
  bool show = fShow != FALSE;
  if (show == ((w->style & WS_VISIBLE) != 0)) return TRUE;
  if (show)
    w->style |= WS_VISIBLE;
  else
    w->style &= ~WS_VISIBLE;
  Send(w, WM_SHOW, MPFROMSHORT(show), MPVOID);
  // The procedure may have destroyed the window during WM_SHOW, leaving w dangling, so the handle
  // is looked up again before w is used.
  if (Find(hwnd) == nullptr) return TRUE;
  if (IsTopLevel(w)) s->driver->ShowSurface(w->surface, show);
  if (!show && IsTopLevel(w)) PassActivationOn(w);
  if (Find(hwnd) == nullptr) return TRUE;
  if (show) {
    // What it showed when last painted comes back at once; a paint composes only what it
    // then changes.
    if (!IsTopLevel(w) && IsShowing(w)) Recompose(w->parent, {w->x, w->y, w->x + w->cx, w->y + w->cy});
    Invalidate(w, WindowRect(w), true);
  } else if (!IsTopLevel(w)) {
    Recompose(w->parent, {w->x, w->y, w->x + w->cx, w->y + w->cy});
  }
  return TRUE;
}

BOOL WinIsWindowVisible(HWND hwnd) {
  Window *w = FindOrDesktop(hwnd);
  return w != nullptr && IsShowing(w);
}

BOOL WinEnableWindow(HWND hwnd, BOOL fEnable) {
  Window *w = Find(hwnd);
  if (w == nullptr) return FALSE;
  bool enable = fEnable != FALSE;
  if (enable == !(w->style & WS_DISABLED)) return TRUE;
  if (enable)
    w->style &= ~WS_DISABLED;
  else
    w->style |= WS_DISABLED;
  Send(w, WM_ENABLE, MPFROMSHORT(enable), MPVOID);
  return TRUE;
}

BOOL WinIsWindowEnabled(HWND hwnd) {
  Window *w = Find(hwnd);
  return w != nullptr && !(w->style & WS_DISABLED);
}
