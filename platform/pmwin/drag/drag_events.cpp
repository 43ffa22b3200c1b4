/*
 * Keeps the window under a drag, and its last answer, in s->dropTarget and sends it messages as
 * driver events arrive. TranslateDrag sets s->pointer before anything else, because SendDrag puts
 * it in both the record and the message. A change of target goes through Leave, so the old window
 * hears of it before the new one is asked.
 */
#include "pmwin/drag/drag_events.h"

#include "pmwin/drag/drag_info.h"
#include "pmwin/hit_test.h"
#include "pmwin/window_tree.h"

namespace os2win {

namespace {

Window *TargetAt(Window *top, const os2drv::Event &e) {
  if (top->style & WS_DISABLED) return nullptr;  // a modal window's owner takes nothing
  // The driver counts y from the top, PM from the bottom: with cy 100, row 0 becomes 99.
  return HitTest(top, e.x, top->cy - 1 - e.y).target;
}

MRESULT SendDrag(Session *s, HWND hwnd, ULONG msg) {
  Window *w = Find(hwnd);
  if (w == nullptr) return 0;
  PDRAGINFO info = NewDragInfo(s->driver->DragFiles(), s->pointer);
  MRESULT answer = Send(w, msg, MPFROMP(info), MPFROM2SHORT(s->pointer.x, s->pointer.y));
  ReleaseDragInfo(info);
  return answer;
}

void Leave(Session *s) {
  HWND was = s->dropTarget.hwnd;
  // Cleared before the message goes out, so code run by the handler finds no target left.
  s->dropTarget = {};
  if (was != NULLHANDLE) SendDrag(s, was, DM_DRAGLEAVE);
}

// The window under the drag: told it has left the last one, asked whether it takes it.
void Over(Session *s, Window *top, const os2drv::Event &e, bool again) {
  Window *target = TargetAt(top, e);
  HWND hwnd = target != nullptr ? target->hwnd : NULLHANDLE;
  if (hwnd != s->dropTarget.hwnd)
    Leave(s);
  else if (!again)
    return;
  s->dropTarget.hwnd = hwnd;
  if (hwnd == NULLHANDLE) return;
  bool accepts = SHORT1FROMMR(SendDrag(s, hwnd, DM_DRAGOVER)) == DOR_DROP;
  // The handler may have changed the target meanwhile; its answer counts only for the window that
  // was asked.
  if (s->dropTarget.hwnd == hwnd) s->dropTarget.accepts = accepts;
}

}  // namespace

void TranslateDrag(Session *s, Window *top, const os2drv::Event &e) {
  s->pointer = {e.screenX, s->desktop.cy - 1 - e.screenY};
  switch (e.kind) {
    case os2drv::EventKind::DragOver:
      Over(s, top, e, true);
      s->driver->AnswerDrag(s->dropTarget.accepts);
      return;
    case os2drv::EventKind::DragLeave:
      Leave(s);
      return;
    case os2drv::EventKind::Drop: {
      Over(s, top, e, false);  // asks only a window the drag has not been over yet
      bool take = s->dropTarget.accepts && Find(s->dropTarget.hwnd) != nullptr;
      if (take) {
        HWND hwnd = s->dropTarget.hwnd;
        s->dropTarget = {};
        SendDrag(s, hwnd, DM_DROP);
      } else {
        Leave(s);
      }
      s->driver->FinishDrop(take);
      return;
    }
    default:
      return;
  }
}

}  // namespace os2win
