/*
 * A mouse click is carried between calls in the session's contextClick: a button 2 press fills it,
 * and the release takes it and appends one WM_CONTEXTMENU to the input queue. The keyboard path
 * leaves that state alone and queues straight away.
 */
#include "pmwin/context_menu.h"

#include "pmwin/message_loop.h"
#include "pmwin/window_tree.h"

namespace os2win {

namespace {

void QueueContextMenu(Session *s, Window *w, LONG x, LONG y, bool pointer) {
  QMSG qmsg{w->hwnd, WM_CONTEXTMENU, MPFROM2SHORT(x, y), MPFROM2SHORT(pointer, 0), MessageTime(), s->pointer,
            0};
  s->input.push_back(qmsg);
}

}  // namespace

void FollowContextClick(Session *s, Window *target, os2drv::EventKind kind, int button) {
  auto &click = s->contextClick;
  if (kind == os2drv::EventKind::ButtonDown) {
    if (button == 2) {
      click = {target->hwnd, s->pointer, false};
    } else {
      click.target = NULLHANDLE;  // another button joined in: no click
    }
    return;
  }
  // Once set, moved stays set until the next button 2 press, so dragging away and coming back is
  // still no click.
  if (click.target != NULLHANDLE && (s->pointer.x != click.pressed.x || s->pointer.y != click.pressed.y))
    click.moved = true;
}

void FinishContextClick(Session *s) {
  auto &click = s->contextClick;
  // Looked up by handle, since the window may have gone since the press.
  Window *w = Find(click.target);
  bool moved = click.moved;
  click.target = NULLHANDLE;
  if (w == nullptr || moved) return;
  // The message carries window coordinates: pointer (120, 80) over an origin of (100, 50) gives
  // (20, 30).
  POINTL origin = ScreenOrigin(w);
  QueueContextMenu(s, w, s->pointer.x - origin.x, s->pointer.y - origin.y, true);
}

bool IsContextMenuKey(const os2drv::Event &e) {
  if (e.key == os2drv::Key::Menu) return true;
  return e.key == os2drv::Key::F10 &&
         (e.modifiers & (os2drv::ModShift | os2drv::ModCtrl | os2drv::ModAlt)) == os2drv::ModShift;
}

void QueueKeyboardContextMenu(Session *s, Window *focus) {
  QueueContextMenu(s, focus, focus->cx / 2, focus->cy / 2, false);
}

}  // namespace os2win
