// The pointer capture: the window that takes every mouse message until it lets go, and
// the driver's grab of the pointer for its top-level surface.
#include "pmwin/window_tree.h"

using namespace os2win;

BOOL WinSetCapture(HWND hwndDesktop, HWND hwnd) {
  Session *s = MainSession();
  if (s == nullptr) return FALSE;
  if (hwnd == NULLHANDLE) {
    if (s->capture != NULLHANDLE) s->driver->UngrabPointer();
    s->capture = NULLHANDLE;
    s->implicitCapture = false;
    return TRUE;
  }
  Window *w = Find(hwnd);
  if (w == nullptr) return FALSE;
  Window *top = IsTopLevel(w) ? w : TopLevelOf(w);
  s->capture = hwnd;
  s->implicitCapture = false;
  if (top != nullptr) s->driver->GrabPointer(top->surface);
  return TRUE;
}

HWND WinQueryCapture(HWND hwndDesktop) {
  Session *s = MainSession();
  return s ? s->capture : NULLHANDLE;
}
