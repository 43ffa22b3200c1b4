/*
 * Marks top-level windows as pop-ups in both the window record and the driver. ShowPopup refuses a
 * window without that mark, so MakePopup must come first.
 */
#include "pmwin/popup_window.h"

#include <algorithm>

#include "pmwin/window_tree.h"

namespace os2win {

BOOL MakePopup(HWND hwnd) {
  Session *s = MainSession();
  Window *w = Find(hwnd);
  if (s == nullptr || w == nullptr || !IsTopLevel(w)) return FALSE;
  w->popup = true;
  s->driver->SetPopup(w->surface, true);
  return TRUE;
}

BOOL ShowPopup(HWND hwnd, LONG x, LONG y, LONG cx, LONG cy) {
  Session *s = MainSession();
  Window *w = Find(hwnd);
  if (s == nullptr || w == nullptr || !w->popup) return FALSE;
  // With a desktop 1000 wide, a pop-up 200 wide asked for at x 900 lands at 800. One wider than
  // the desktop gets the range 0 to 0.
  x = std::clamp<LONG>(x, 0, std::max<LONG>(s->desktop.cx - cx, 0));
  y = std::clamp<LONG>(y, 0, std::max<LONG>(s->desktop.cy - cy, 0));
  return WinSetWindowPos(hwnd, HWND_TOP, x, y, cx, cy, SWP_MOVE | SWP_SIZE | SWP_ZORDER | SWP_SHOW);
}

void SetKeyCapture(HWND hwnd) {
  if (Session *s = MainSession()) s->keyCapture = hwnd;
}

HWND QueryKeyCapture() {
  Session *s = MainSession();
  return s != nullptr ? s->keyCapture : NULLHANDLE;
}

}  // namespace os2win
