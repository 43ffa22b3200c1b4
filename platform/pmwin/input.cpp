// Input from the driver: the mouse goes to the window that the hit test finds under the
// pointer (hit_test.h), or to the window that holds the capture (taken by a button press
// until every button is up); keys go to the window with the focus.
#include <cstdlib>

#include "pmwin/close_signals.h"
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
    case Key::Enter:
      return VK_NEWLINE;
    case Key::Escape:
      return VK_ESC;
    case Key::Space:
      return VK_SPACE;
    case Key::Tab:
    case Key::BackTab:
      return VK_TAB;
    case Key::Backspace:
      return VK_BACKSPACE;
    case Key::Left:
      return VK_LEFT;
    case Key::Right:
      return VK_RIGHT;
    case Key::Up:
      return VK_UP;
    case Key::Down:
      return VK_DOWN;
    case Key::Shift:
      return VK_SHIFT;
    case Key::Ctrl:
      return VK_CTRL;
    case Key::Alt:
      return VK_ALT;
    case Key::Home:
      return VK_HOME;
    case Key::End:
      return VK_END;
    case Key::PageUp:
      return VK_PAGEUP;
    case Key::PageDown:
      return VK_PAGEDOWN;
    case Key::Insert:
      return VK_INSERT;
    case Key::Delete:
      return VK_DELETE;
    case Key::F10:
      return VK_F10;
    default:
      return 0;
  }
}

void QueueInput(Session *s, Window *w, ULONG msg, MPARAM mp1, MPARAM mp2) {
  s->input.push_back({w->hwnd, msg, mp1, mp2, MessageTime(), s->pointer, 0});
}

// A turn of the wheel scrolls the window under the pointer a line: WM_VSCROLL as a scroll
// bar would send it.
void Wheel(Session *s, const os2drv::Event &e, bool up) {
  Window *target = Find(s->capture);
  if (target == nullptr) {
    Window *top = TopLevelOfSurface(s, e.surface);
    if (top == nullptr || (top->style & WS_DISABLED)) return;
    target = HitTest(top, e.x, top->cy - 1 - e.y).target;
  }
  if (target == nullptr) return;
  QueueInput(s, target, WM_VSCROLL, MPVOID, MPFROM2SHORT(0, up ? SB_LINEUP : SB_LINEDOWN));
}

// A second press of button 1 on the same window, soon and near the first, is a double
// click: WM_BUTTON1DBLCLK in place of its WM_BUTTON1DOWN.
constexpr ULONG kDoubleClickMs = 500;
constexpr LONG kDoubleClickPels = 4;

bool IsDoubleClick(Session *s, const Window *target, ULONG time) {
  bool near = std::abs(s->pointer.x - s->lastPress.x) <= kDoubleClickPels &&
              std::abs(s->pointer.y - s->lastPress.y) <= kDoubleClickPels;
  bool twice = s->lastPressWindow == target->hwnd && near && time - s->lastPressTime <= kDoubleClickMs;
  // A third press starts again: a double click is two presses, not each pair of a run.
  s->lastPressWindow = twice ? NULLHANDLE : target->hwnd;
  s->lastPressTime = time;
  s->lastPress = s->pointer;
  return twice;
}

// Where a mouse event goes: the capture window, else the window that the hit test gives.
// A button press on an inactive top-level window activates it, even when the hit test
// drops the press; a press that a window refuses with HT_ERROR rings the alarm.
void Pointer(Session *s, const os2drv::Event &e) {
  s->pointer = {e.screenX, s->desktop.cy - 1 - e.screenY};
  int button = e.button >= 1 && e.button <= 3 ? e.button : 0;
  bool down = e.kind == os2drv::EventKind::ButtonDown, up = e.kind == os2drv::EventKind::ButtonUp;
  if (e.button == 4 || e.button == 5) {
    if (down) Wheel(s, e, e.button == 4);
    return;
  }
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
    bool twice = button == 1 && IsDoubleClick(s, target, MessageTime());
    QueueInput(s, target, twice ? WM_BUTTON1DBLCLK : WM_BUTTON1DOWN + offset, where, flags);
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
    case EventKind::DisplayLost:
      CloseForLostDisplay();
      return;
    default:
      return;
  }
}

}  // namespace os2win
