// The message queue's surface: posting, sending, getting, peeking and dispatching.
#include <chrono>
#include <thread>

#include "pmwin/input.h"
#include "pmwin/message_loop.h"
#include "pmwin/paint.h"
#include "pmwin/window_tree.h"

namespace os2win {

ULONG MessageTime() {
  using namespace std::chrono;
  return static_cast<ULONG>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

namespace {

bool Matches(const QMSG &m, HWND filter, ULONG first, ULONG last) {
  if ((first != 0 || last != 0) && (m.msg < first || m.msg > last)) return false;
  if (filter == NULLHANDLE) return true;
  return m.hwnd == filter || IsDescendant(Find(m.hwnd), Find(filter));
}

void DrainDriver(Session *s) {
  os2drv::Event event;
  while (s->driver->WaitEvent(&event, 0)) TranslateEvent(s, event);
  SettleFocus(s);
}

bool TakeInput(Session *s, QMSG *out, bool remove, HWND filter, ULONG first, ULONG last) {
  for (auto it = s->input.begin(); it != s->input.end(); ++it) {
    if (!Matches(*it, filter, first, last)) continue;
    *out = *it;
    if (remove) s->input.erase(it);
    return true;
  }
  return false;
}

// A filter to one window looks for a paint in that window and its descendants only, so a
// window elsewhere that needs painting first does not hide it.
bool TakePaint(QMSG *out, HWND filter, ULONG first, ULONG last) {
  if ((first != 0 || last != 0) && (WM_PAINT < first || WM_PAINT > last)) return false;
  Window *within = nullptr;
  if (filter != NULLHANDLE && (within = Find(filter)) == nullptr) return false;
  Window *w = NextWindowToPaint(within);
  if (w == nullptr) return false;
  QMSG paint{w->hwnd, WM_PAINT, MPVOID, MPVOID, MessageTime(), {}, 0};
  if (!Matches(paint, filter, first, last)) return false;
  *out = paint;
  return true;
}

}  // namespace

bool Retrieve(Session *s, QMSG *out, HWND filter, ULONG first, ULONG last, bool remove, bool wait) {
  auto match = [&](const QMSG &m) { return Matches(m, filter, first, last); };
  for (;;) {
    if (Posts().Take(out, remove, match)) return true;
    DrainDriver(s);
    if (TakeInput(s, out, remove, filter, first, last)) return true;
    if (TakePaint(out, filter, first, last)) return true;
    if (!wait) return false;
    if (Posts().Streaming(MessageTime())) {
      Posts().StreamPause();
      continue;
    }
    if (!Posts().BeginWait()) continue;  // a post came in meanwhile
    os2drv::Event event;
    bool got = s->driver->WaitEvent(&event, -1);
    Posts().EndWait();
    if (got) TranslateEvent(s, event);
  }
}

bool RunModalLoop(const std::function<bool()> &done, bool repostQuit) {
  Session *s = MainSession();
  if (s == nullptr || s->hmq == NULLHANDLE) return false;
  ++s->modalDepth;
  bool completed = true;
  QMSG qmsg;
  while (!done()) {
    if (!WinGetMsg(s->hab, &qmsg, NULLHANDLE, 0, 0)) {
      if (repostQuit) WinPostMsg(qmsg.hwnd, WM_QUIT, qmsg.mp1, qmsg.mp2);
      completed = false;
      break;
    }
    WinDispatchMsg(s->hab, &qmsg);
  }
  --s->modalDepth;
  return completed;
}

}  // namespace os2win

using namespace os2win;

BOOL WinPostMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (hwnd == HWND_DESKTOP || hwnd == HWND_OBJECT) return FALSE;
  // No window: the message is for the caller's own queue, and only the main thread has one.
  if (hwnd == NULLHANDLE && MainSession() == nullptr) return FALSE;
  // The pointer position is the main thread's; a post carries none.
  QMSG qmsg{hwnd, msg, mp1, mp2, MessageTime(), {}, 0};
  return Posts().Post(qmsg) ? TRUE : FALSE;
}

MRESULT WinSendMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  // Another thread's send would have to wait for the main thread; the program's workers
  // only post, so a send from elsewhere does nothing.
  Window *w = Find(hwnd);
  if (w == nullptr) return 0;
  return Send(w, msg, mp1, mp2);
}

BOOL WinGetMsg(HAB hab, PQMSG pqmsg, HWND hwndFilter, ULONG msgFilterFirst, ULONG msgFilterLast) {
  Session *s = MainSession();
  if (s == nullptr || hab != s->hab || s->hmq == NULLHANDLE || pqmsg == nullptr) return FALSE;
  Retrieve(s, pqmsg, hwndFilter, msgFilterFirst, msgFilterLast, true, true);
  return pqmsg->msg == WM_QUIT ? FALSE : TRUE;
}

BOOL WinPeekMsg(HAB hab, PQMSG pqmsg, HWND hwndFilter, ULONG msgFilterFirst, ULONG msgFilterLast, ULONG fl) {
  Session *s = MainSession();
  if (s == nullptr || hab != s->hab || s->hmq == NULLHANDLE || pqmsg == nullptr) return FALSE;
  return Retrieve(s, pqmsg, hwndFilter, msgFilterFirst, msgFilterLast, (fl & PM_REMOVE) != 0, false) ? TRUE
                                                                                                     : FALSE;
}

MRESULT WinDispatchMsg(HAB hab, PQMSG pqmsg) {
  Session *s = MainSession();
  if (s == nullptr || pqmsg == nullptr) return 0;
  Window *w = Find(pqmsg->hwnd);
  if (w == nullptr) return 0;
  s->messagePointer = pqmsg->ptl;
  if (pqmsg->msg == WM_PAINT) {
    PaintNow(w);
    return 0;
  }
  return Send(w, pqmsg->msg, pqmsg->mp1, pqmsg->mp2);
}
