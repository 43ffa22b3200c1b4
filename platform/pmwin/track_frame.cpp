#include "pmwin/track_frame.h"

#include <algorithm>

#include "pmwin/message_loop.h"
#include "pmwin/window_tree.h"

namespace os2win {

namespace {

bool IsButtonDown(ULONG msg) {
  return msg == WM_BUTTON1DOWN || msg == WM_BUTTON2DOWN || msg == WM_BUTTON3DOWN || msg == WM_BUTTON1DBLCLK ||
         msg == WM_BUTTON2DBLCLK || msg == WM_BUTTON3DBLCLK;
}
bool IsButtonUp(ULONG msg) { return msg == WM_BUTTON1UP || msg == WM_BUTTON2UP || msg == WM_BUTTON3UP; }

// The window's place once the pointer has travelled (dx, dy) from where tracking began.
void Follow(HWND hwnd, const SWP &start, USHORT flags, LONG dx, LONG dy) {
  LONG left = start.x, bottom = start.y, right = start.x + start.cx, top = start.y + start.cy;
  if (flags & TF_LEFT) left += dx;
  if (flags & TF_RIGHT) right += dx;
  if (flags & TF_BOTTOM) bottom += dy;
  if (flags & TF_TOP) top += dy;
  ULONG fl = SWP_MOVE;
  if ((flags & TF_MOVE) != TF_MOVE) fl |= SWP_SIZE;
  WinSetWindowPos(hwnd, HWND_TOP, left, bottom, std::max<LONG>(right - left, 0),
                  std::max<LONG>(top - bottom, 0), fl);
}

}  // namespace

BOOL TrackFrame(Window *w, USHORT flags) {
  Session *s = MainSession();
  if (s == nullptr || (flags & TF_MOVE) == 0) return FALSE;
  HWND hwnd = w->hwnd;
  SWP start;
  WinQueryWindowPos(hwnd, &start);
  POINTL origin = s->messagePointer;
  // Input is turned into messages as it arrives, so the release may already be queued;
  // with no button held and none queued, there is nothing to follow.
  bool releaseQueued =
      std::any_of(s->input.begin(), s->input.end(), [](const QMSG &m) { return IsButtonUp(m.msg); });
  if (s->buttonsDown == 0 && !releaseQueued) return TRUE;
  WinSetCapture(HWND_DESKTOP, hwnd);
  QMSG qmsg;
  for (;;) {
    Retrieve(s, &qmsg, NULLHANDLE, 0, 0, true, true);
    if (qmsg.msg == WM_QUIT) {
      WinPostMsg(qmsg.hwnd, WM_QUIT, qmsg.mp1, qmsg.mp2);
      break;
    }
    if (qmsg.msg == WM_MOUSEMOVE || IsButtonUp(qmsg.msg)) {
      if (Find(hwnd) == nullptr) break;
      Follow(hwnd, start, flags, qmsg.ptl.x - origin.x, qmsg.ptl.y - origin.y);
      if (IsButtonUp(qmsg.msg)) break;
      continue;
    }
    if (IsButtonDown(qmsg.msg)) continue;  // the pointer belongs to the tracking
    WinDispatchMsg(s->hab, &qmsg);
    if (Find(hwnd) == nullptr) break;
  }
  if (s->capture == hwnd) WinSetCapture(HWND_DESKTOP, NULLHANDLE);
  return TRUE;
}

}  // namespace os2win
