// The active window and the keyboard focus. One top-level window is active and holds the
// focus window; each top-level window remembers which of its windows had the focus when
// it was last active, and gives the focus back to it when it is active again. The window
// manager changes both too (Alt+Tab, a click on another program): its focus events move
// PM's active window and focus in step, with the same WM_ACTIVATE and WM_SETFOCUS.
#include <algorithm>

#include "pmwin/window_tree.h"

namespace os2win {

namespace {

void SendFocusChange(Session *s, HWND from, HWND to) {
  if (Window *old = Find(from)) Send(old, WM_SETFOCUS, MPFROMHWND(to), MPFROMSHORT(FALSE));
  if (s->focus == to)
    if (Window *now = Find(to)) Send(now, WM_SETFOCUS, MPFROMHWND(from), MPFROMSHORT(TRUE));
}

void MoveFocus(Session *s, HWND to) {
  HWND from = s->focus;
  if (from == to) return;
  s->focus = to;
  SendFocusChange(s, from, to);
}

void SaveFocus(Session *s, Window *top) {
  Window *focus = Find(s->focus);
  if (focus != nullptr && IsDescendant(focus, top)) top->focusSave = focus->hwnd;
}

// The window of top that takes the focus when top becomes active: the one that had it
// when top was last active, while it is still in top, else top itself.
HWND FocusToRestore(Window *top) {
  Window *saved = Find(top->focusSave);
  return saved != nullptr && IsDescendant(saved, top) ? saved->hwnd : top->hwnd;
}

void BringToFront(Window *top) {
  auto &tops = top->parent->children;
  std::erase(tops, top);
  tops.insert(tops.begin(), top);
}

// Makes top the active window and gives the focus to focusTo (a window in top), or to the
// window top last had it on when the focus lies outside top.
void MakeActive(Session *s, Window *top, HWND focusTo) {
  HWND previous = s->active;
  HWND hwnd = top->hwnd;  // the old window's WM_ACTIVATE may destroy top
  if (previous != hwnd) {
    if (Window *old = Find(previous)) SaveFocus(s, old);
    s->active = hwnd;
    if (Window *old = Find(previous)) Send(old, WM_ACTIVATE, MPFROMSHORT(FALSE), MPFROMHWND(previous));
    if (Find(hwnd) == nullptr) return;
    Send(top, WM_ACTIVATE, MPFROMSHORT(TRUE), MPFROMHWND(hwnd));
    if (Find(hwnd) == nullptr) return;
  }
  if (focusTo != NULLHANDLE) {
    MoveFocus(s, focusTo);
    return;
  }
  Window *focus = Find(s->focus);
  if (focus == nullptr || !IsDescendant(focus, top)) MoveFocus(s, FocusToRestore(top));
}

// PM's own choice of the active window: in front, and the display's focus goes with it.
void BringUpAndActivate(Session *s, Window *top, HWND focusTo) {
  BringToFront(top);
  s->driver->RaiseSurface(top->surface);
  s->driver->ActivateSurface(top->surface);
  MakeActive(s, top, focusTo);
}

// The window that the window manager's focus on top stands for: top itself, or, while top
// is disabled by a modal window it owns, that window (the front one, the deepest owned).
Window *ActivatableFor(Session *s, Window *top) {
  for (int depth = 0; top != nullptr && (top->style & WS_DISABLED) && depth < 16; ++depth) {
    Window *owned = nullptr;
    for (Window *w : s->desktop.children)
      if (w->owner == top->hwnd && (w->style & WS_VISIBLE)) {
        owned = w;
        break;
      }
    top = owned;
  }
  return top != nullptr && !(top->style & WS_DISABLED) ? top : nullptr;
}

}  // namespace

void Activate(Window *top) {
  Session *s = MainSession();
  if (s == nullptr || top == nullptr || !IsTopLevel(top)) return;
  BringUpAndActivate(s, top, NULLHANDLE);
}

void FollowFocusIn(Window *top) {
  Session *s = MainSession();
  if (s == nullptr || top == nullptr || !IsTopLevel(top)) return;
  Window *target = ActivatableFor(s, top);
  if (target == nullptr || s->active == target->hwnd) return;
  if (target != top) {  // a modal window of the one the window manager chose
    BringUpAndActivate(s, target, NULLHANDLE);
    return;
  }
  BringToFront(target);  // the window manager has stacked it already
  MakeActive(s, target, NULLHANDLE);
}

void FollowFocusOut() {
  Session *s = MainSession();
  Window *top = s != nullptr ? Find(s->active) : nullptr;
  if (top == nullptr) return;
  SaveFocus(s, top);
  HWND hwnd = top->hwnd;
  s->active = NULLHANDLE;
  Send(top, WM_ACTIVATE, MPFROMSHORT(FALSE), MPFROMHWND(hwnd));
  MoveFocus(s, NULLHANDLE);
}

void PassActivationOn(Window *hidden) {
  Session *s = MainSession();
  if (s == nullptr || hidden == nullptr || s->active != hidden->hwnd) return;
  auto takes = [&](Window *w) {
    return w != nullptr && w != hidden && IsShowing(w) && !(w->style & WS_DISABLED);
  };
  Window *next = TopLevelOf(Find(hidden->owner));
  if (!takes(next)) {
    next = nullptr;
    for (Window *top : s->desktop.children)
      if (takes(top)) {
        next = top;
        break;
      }
  }
  if (next != nullptr) Activate(next);
}

}  // namespace os2win

using namespace os2win;

BOOL WinSetFocus(HWND hwndDesktop, HWND hwndNewFocus) {
  Session *s = MainSession();
  if (s == nullptr) return FALSE;
  Window *w = nullptr;
  if (hwndNewFocus != NULLHANDLE && (w = Find(hwndNewFocus)) == nullptr) return FALSE;
  Window *top = w == nullptr ? nullptr : IsTopLevel(w) ? w : TopLevelOf(w);
  if (top != nullptr && s->active != top->hwnd) {
    BringUpAndActivate(s, top, hwndNewFocus);
    return TRUE;
  }
  MoveFocus(s, hwndNewFocus);
  return TRUE;
}

HWND WinQueryFocus(HWND hwndDesktop) {
  Session *s = MainSession();
  return s ? s->focus : NULLHANDLE;
}
