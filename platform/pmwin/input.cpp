// Input from the driver: the mouse goes to the window that the hit test finds under the
// pointer (hit_test.h), or to the window that holds the capture (taken by a button press
// until every button is up); keys go to the window with the focus.
#include "pmwin/context_menu.h"
#include "pmwin/drag/drag_events.h"
#include "pmwin/hit_test.h"
#include "pmwin/input.h"
#include "pmwin/message_loop.h"
#include "pmwin/paint.h"
#include "pmwin/window_tree.h"

namespace os2win {

namespace {

Window *TopLevelOfSurface(Session *s, os2drv::SurfaceId surface) {
  for (Window *top : s->desktop.children)
    if (top->surface == surface && surface != 0) return top;
  return nullptr;
}

USHORT KeyFlags(std::uint32_t modifiers) {
  USHORT fs = 0;
  if (modifiers & os2drv::ModShift) fs |= KC_SHIFT;
  if (modifiers & os2drv::ModCtrl) fs |= KC_CTRL;
  if (modifiers & os2drv::ModAlt) fs |= KC_ALT;
  return fs;
}

USHORT VirtualKey(os2drv::Key key) {
  using os2drv::Key;
  switch (key) {
    case Key::Enter: return VK_NEWLINE;
    case Key::Escape: return VK_ESC;
    case Key::Space: return VK_SPACE;
    case Key::Tab: case Key::BackTab: return VK_TAB;
    case Key::Backspace: return VK_BACKSPACE;
    case Key::Left: return VK_LEFT;
    case Key::Right: return VK_RIGHT;
    case Key::Up: return VK_UP;
    case Key::Down: return VK_DOWN;
    case Key::Shift: return VK_SHIFT;
    case Key::Ctrl: return VK_CTRL;
    case Key::Alt: return VK_ALT;
    case Key::F10: return VK_F10;
    default: return 0;
  }
}

void QueueInput(Session *s, Window *w, ULONG msg, MPARAM mp1, MPARAM mp2) {
  s->input.push_back({w->hwnd, msg, mp1, mp2, MessageTime(), s->pointer, 0});
}

// Where a mouse event goes: the capture window, else the window that the hit test gives.
// A button press on an inactive top-level window activates it, even when the hit test
// drops the press; a press that a window refuses with HT_ERROR rings the alarm.
void Pointer(Session *s, const os2drv::Event &e) {
  s->pointer = {e.screenX, s->desktop.cy - 1 - e.screenY};
  int button = e.button >= 1 && e.button <= 3 ? e.button : 0;
  bool down = e.kind == os2drv::EventKind::ButtonDown, up = e.kind == os2drv::EventKind::ButtonUp;
  if ((down || up) && button == 0) return;
  if (down) s->buttonsDown |= 1u << button;
  if (up) s->buttonsDown &= ~(1u << button);
  Window *target = Find(s->capture);
  SHORT hit = HT_NORMAL;
  if (target == nullptr) {
    Window *top = TopLevelOfSurface(s, e.surface);
    if (top == nullptr) return;
    if (top->style & WS_DISABLED) return;  // a modal box's owner takes no input
    HWND topHandle = top->hwnd;
    Hit h = HitTest(top, e.x, top->cy - 1 - e.y);
    if (down && !top->popup && Find(topHandle) != nullptr && s->active != topHandle) {
      HWND hwnd = h.target ? h.target->hwnd : NULLHANDLE;
      Activate(Find(topHandle));
      if (hwnd != NULLHANDLE && Find(hwnd) == nullptr) return;  // its activation destroyed it
    }
    if (h.target == nullptr) {
      if (down && h.code == HT_ERROR) WinAlarm(HWND_DESKTOP, WA_ERROR);
      return;
    }
    target = h.target;
    hit = h.code;
  }
  POINTL origin = ScreenOrigin(target);
  MPARAM where = MPFROM2SHORT(s->pointer.x - origin.x, s->pointer.y - origin.y);
  MPARAM flags = MPFROM2SHORT(static_cast<USHORT>(hit), KeyFlags(e.modifiers));
  ULONG offset = 3 * (button - 1);
  FollowContextClick(s, target, e.kind, button);
  if (down) {
    if (s->capture == NULLHANDLE) {
      Window *top = IsTopLevel(target) ? target : TopLevelOf(target);
      s->capture = target->hwnd;
      s->implicitCapture = true;
      if (top != nullptr) s->driver->GrabPointer(top->surface);
    }
    QueueInput(s, target, WM_BUTTON1DOWN + offset, where, flags);
  } else if (up) {
    QueueInput(s, target, WM_BUTTON1UP + offset, where, flags);
    if (button == 2) FinishContextClick(s);
  } else if (e.kind == os2drv::EventKind::Motion) {
    QueueInput(s, target, WM_MOUSEMOVE, where, flags);
  }
  if (s->buttonsDown == 0 && s->implicitCapture) {
    s->capture = NULLHANDLE;
    s->implicitCapture = false;
    s->driver->UngrabPointer();
  }
}

void QueueKey(Session *s, Window *target, const os2drv::Event &e);

// Keys go to PM's focus window whichever of our surfaces the display gave them to: PM may
// have activated a window that the display has not given the keyboard yet. With no focus
// window, they go to the surface's own window.
void Keyboard(Session *s, const os2drv::Event &e) {
  if (Window *popup = Find(s->keyCapture)) {
    if (e.key != os2drv::Key::Menu) QueueKey(s, popup, e);
    return;
  }
  Window *target = Find(s->focus);
  if (target == nullptr) target = TopLevelOfSurface(s, e.surface);
  Window *top = target == nullptr || IsTopLevel(target) ? target : TopLevelOf(target);
  if (top == nullptr || (top->style & WS_DISABLED)) return;
  if (IsContextMenuKey(e)) {
    if (e.kind == os2drv::EventKind::KeyDown) QueueKeyboardContextMenu(s, target);
    return;
  }
  QueueKey(s, target, e);
}

void QueueKey(Session *s, Window *target, const os2drv::Event &e) {
  USHORT vk = VirtualKey(e.key);
  USHORT fs = KeyFlags(e.modifiers);
  if (e.ch != 0) fs |= KC_CHAR;
  if (vk != 0) fs |= KC_VIRTUALKEY;
  if (e.kind == os2drv::EventKind::KeyUp) fs |= KC_KEYUP;
  if (e.kind == os2drv::EventKind::KeyDown && e.repeat) fs |= KC_PREVDOWN;
  QueueInput(s, target, WM_CHAR, MPFROM2SHORT(fs, 1), MPFROM2SHORT(e.ch, vk));
}

}  // namespace

void SettleFocus(Session *s) {
  if (s->focusLost == 0) return;
  Window *top = TopLevelOfSurface(s, s->focusLost);
  s->focusLost = 0;
  if (top != nullptr && top->hwnd == s->active) FollowFocusOut();
}

void TranslateEvent(Session *s, const os2drv::Event &e) {
  using os2drv::EventKind;
  switch (e.kind) {
    case EventKind::Motion:
    case EventKind::ButtonDown:
    case EventKind::ButtonUp:
      Pointer(s, e);
      return;
    case EventKind::KeyDown:
    case EventKind::KeyUp:
      Keyboard(s, e);
      return;
    case EventKind::Expose:
      if (Window *top = TopLevelOfSurface(s, e.surface)) Represent(top, e.rect);
      return;
    case EventKind::FocusIn:
      s->focusLost = 0;
      if (Window *top = TopLevelOfSurface(s, e.surface)) FollowFocusIn(top);
      return;
    case EventKind::FocusOut:
      // Settled once the events at hand are read: focus moving between two windows of
      // ours comes as an out and an in, and must not deactivate everything in between.
      if (Window *top = TopLevelOfSurface(s, e.surface); top != nullptr && top->hwnd == s->active)
        s->focusLost = e.surface;
      return;
    case EventKind::DragOver:
    case EventKind::DragLeave:
    case EventKind::Drop:
      if (Window *top = TopLevelOfSurface(s, e.surface)) TranslateDrag(s, top, e);
      return;
    case EventKind::CloseRequest:
      if (Window *top = TopLevelOfSurface(s, e.surface)) WinPostMsg(top->hwnd, WM_CLOSE, MPVOID, MPVOID);
      return;
    default:
      return;
  }
}

}  // namespace os2win
