// Input from the driver: the mouse goes to the window under the pointer, or to the window
// that holds the capture (taken by a button press until every button is up); keys go to
// the window with the focus.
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
    default: return 0;
  }
}

void QueueInput(Session *s, Window *w, ULONG msg, MPARAM mp1, MPARAM mp2) {
  s->input.push_back({w->hwnd, msg, mp1, mp2, MessageTime(), s->pointer, 0});
}

void Pointer(Session *s, const os2drv::Event &e) {
  s->pointer = {e.screenX, s->desktop.cy - 1 - e.screenY};
  Window *target = Find(s->capture);
  if (target == nullptr) {
    Window *top = TopLevelOfSurface(s, e.surface);
    if (top == nullptr) return;
    if (top->style & WS_DISABLED) return;  // a modal box's owner takes no input
    target = WindowAt(top, e.x, top->cy - 1 - e.y);
  }
  POINTL origin = ScreenOrigin(target);
  MPARAM where = MPFROM2SHORT(s->pointer.x - origin.x, s->pointer.y - origin.y);
  int button = e.button >= 1 && e.button <= 3 ? e.button : 0;
  ULONG offset = 3 * (button - 1);
  switch (e.kind) {
    case os2drv::EventKind::Motion:
      QueueInput(s, target, WM_MOUSEMOVE, where, MPFROM2SHORT(HT_NORMAL, KeyFlags(e.modifiers)));
      return;
    case os2drv::EventKind::ButtonDown:
      if (button == 0) return;
      s->buttonsDown |= 1u << button;
      if (s->capture == NULLHANDLE) {
        Window *top = IsTopLevel(target) ? target : TopLevelOf(target);
        s->capture = target->hwnd;
        s->implicitCapture = true;
        if (top != nullptr) s->driver->GrabPointer(top->surface);
      }
      if (Window *top = IsTopLevel(target) ? target : TopLevelOf(target); top && s->active != top->hwnd) {
        HWND hwnd = target->hwnd;
        Activate(top);
        if (Find(hwnd) == nullptr) return;  // its activation destroyed it
      }
      QueueInput(s, target, WM_BUTTON1DOWN + offset, where, MPFROM2SHORT(HT_NORMAL, KeyFlags(e.modifiers)));
      return;
    case os2drv::EventKind::ButtonUp:
      if (button == 0) return;
      s->buttonsDown &= ~(1u << button);
      QueueInput(s, target, WM_BUTTON1UP + offset, where, MPFROM2SHORT(HT_NORMAL, KeyFlags(e.modifiers)));
      if (s->buttonsDown == 0 && s->implicitCapture) {
        s->capture = NULLHANDLE;
        s->implicitCapture = false;
        s->driver->UngrabPointer();
      }
      return;
    default:
      return;
  }
}

void Keyboard(Session *s, const os2drv::Event &e) {
  Window *top = TopLevelOfSurface(s, e.surface);
  if (top == nullptr || (top->style & WS_DISABLED)) return;
  Window *target = Find(s->focus);
  if (target == nullptr || !IsDescendant(target, top)) target = top;
  USHORT vk = VirtualKey(e.key);
  USHORT fs = KeyFlags(e.modifiers);
  if (e.ch != 0) fs |= KC_CHAR;
  if (vk != 0) fs |= KC_VIRTUALKEY;
  if (e.kind == os2drv::EventKind::KeyUp) fs |= KC_KEYUP;
  QueueInput(s, target, WM_CHAR, MPFROM2SHORT(fs, 1), MPFROM2SHORT(e.ch, vk));
}

}  // namespace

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
    case EventKind::CloseRequest:
      if (Window *top = TopLevelOfSurface(s, e.surface)) WinPostMsg(top->hwnd, WM_CLOSE, MPVOID, MPVOID);
      return;
    default:
      return;
  }
}

}  // namespace os2win
