// WaitEvent: the X connection and the wake-up pipe polled together, and X events turned
// into driver events in program pels.
#include "driver/x11/x11_connection.h"

#include <X11/Xutil.h>
#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <chrono>

#include "driver/x11/x11_input.h"

namespace os2drv::x11 {

std::uint32_t NowMs() {
  using namespace std::chrono;
  return static_cast<std::uint32_t>(
      duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

namespace {

using Clock = std::chrono::steady_clock;

// Milliseconds until the earlier of two times, rounded up so that a wait never ends before
// it; -1 (no limit) when both are time_point::max().
int MsUntil(Clock::time_point a, Clock::time_point b) {
  Clock::time_point until = std::min(a, b);
  if (until == Clock::time_point::max()) return -1;
  auto left = std::chrono::ceil<std::chrono::milliseconds>(until - Clock::now()).count();
  return static_cast<int>(std::clamp<decltype(left)>(left, 0, 1 << 30));
}

void Unite(Rect &into, int x, int y, int width, int height) {
  int right = std::max(into.x + into.width, x + width);
  int bottom = std::max(into.y + into.height, y + height);
  into.x = std::min(into.x, x);
  into.y = std::min(into.y, y);
  into.width = right - into.x;
  into.height = bottom - into.y;
}

}  // namespace

void X11Driver::Wake() { wake_.Wake(); }

// One poll of the wake-up pipe and the connection a turn, which a look without waiting
// (timeout 0, the main loop's after every message) takes as its only system call while
// nothing comes; the connection is read only when that poll finds it readable.
bool X11Driver::WaitEvent(Event *event, int timeoutMs) {
  const Clock::time_point deadline =
      timeoutMs > 0 ? Clock::now() + std::chrono::milliseconds(timeoutMs) : Clock::time_point::max();
  bool readable = false;
  for (;;) {
    // What the main thread presented goes on screen once it waits, a put per surface and
    // frame at most; a put not yet due ends the wait when it is.
    const Clock::time_point putDue = Connected() ? PutDue() : Clock::time_point::max();
    if (Connected() && NextQueuedEvent(event, readable)) return true;
    if (TakeLoss(event)) return true;
    pollfd fds[2] = {{wake_.readFd(), POLLIN, 0}, {Connected() ? ConnectionNumber(display_) : -1, POLLIN, 0}};
    int ready = poll(fds, 2, timeoutMs == 0 ? 0 : MsUntil(deadline, putDue));
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0) return false;
    if (fds[0].revents & POLLIN) {
      wake_.Drain();
      *event = Event{};
      event->kind = EventKind::Wake;
      event->time = NowMs();
      return true;
    }
    readable = fds[1].revents != 0;  // hang-up and error too: the read reports them
    if (ready == 0 && (timeoutMs == 0 || Clock::now() >= deadline)) return false;
    // Something on the connection, or a put fell due: the next turn sees to it.
  }
}

bool X11Driver::TakeLoss(Event *event) {
  if (!lost_ || lossTold_) return false;
  lossTold_ = true;
  *event = Event{};
  event->kind = EventKind::DisplayLost;
  event->time = NowMs();
  return true;
}

bool X11Driver::NextQueuedEvent(Event *event, bool readable) {
  while (!lost_) {
    if (XEventsQueued(display_, QueuedAlready) == 0) {
      if (!readable && NextRequest(display_) == readAtRequest_) return false;
      readable = false;
      // XPending sends what is buffered and reads what has arrived, without blocking.
      readAtRequest_ = NextRequest(display_);
      if (XPending(display_) == 0) return false;
    }
    XEvent xevent;
    XNextEvent(display_, &xevent);
    if (XFilterEvent(&xevent, None)) continue;  // the input method took it
    if (Translate(xevent, event)) return true;
  }
  return false;
}

bool X11Driver::Translate(XEvent &xevent, Event *event) {
  if (xevent.type == MappingNotify) {
    XRefreshKeyboardMapping(&xevent.xmapping);
    return false;
  }
  if (selections_.Handle(xevent)) return false;
  Surface *surface = FindByWindow(xevent.xany.window);
  if (!surface) {
    // A key let go over a window since destroyed is up all the same: its next press is
    // no repeat.
    if (xevent.type == KeyRelease) pressedKeys_[xevent.xkey.keycode & 0xFF] = kNoKey;
    return false;
  }
  *event = Event{};
  event->surface = surface->id;
  event->time = NowMs();
  switch (xevent.type) {
    case ButtonPress:
      FocusClicked(*surface);
      return TranslateButton(xevent.xbutton, *surface, event);
    case ButtonRelease:
      return TranslateButton(xevent.xbutton, *surface, event);
    case MapNotify:
      surface->viewable = true;
      FocusMapped(*surface);
      return false;
    case UnmapNotify:
      surface->viewable = false;
      PassFocusOn(*surface);
      return false;
    case MotionNotify:
      return TranslateMotion(xevent, *surface, event);
    case KeyPress:
    case KeyRelease:
      return TranslateKey(xevent.xkey, *surface, event);
    case Expose:
      return TranslateExpose(xevent.xexpose, *surface, event);
    case ClientMessage:
      return TranslateClientMessage(xevent.xclient, *surface, event);
    case SelectionNotify: {
      XdndTarget::Step step;
      return xdnd_.OnSelectionNotify(xevent.xselection, &step) && TranslateDrag(step, event);
    }
    case FocusIn:
    case FocusOut:
      // Focus lent to a grab, or following the pointer, is not the window's own focus.
      if (xevent.xfocus.mode != NotifyNormal && xevent.xfocus.mode != NotifyWhileGrabbed) {
        return false;
      }
      if (xevent.xfocus.detail == NotifyPointer) return false;
      if (xevent.type == FocusIn) {
        focused_ = surface->id;
      } else if (focused_ == surface->id) {
        focused_ = 0;
      }
      if (surface->inputContext) {
        if (xevent.type == FocusIn) {
          XSetICFocus(surface->inputContext);
        } else {
          XUnsetICFocus(surface->inputContext);
        }
      }
      event->kind = xevent.type == FocusIn ? kFocusInEvent : kFocusOutEvent;
      return true;
    default:
      return false;
  }
}

bool X11Driver::TranslateButton(const XButtonEvent &xevent, Surface &surface, Event *event) {
  event->button = PmButton(xevent.button);
  if (event->button == 0) return false;
  if (event->button > 3 && xevent.type != ButtonPress) return false;  // the wheel: one step a press
  event->kind = xevent.type == ButtonPress ? EventKind::ButtonDown : EventKind::ButtonUp;
  event->x = ScaleDown(xevent.x, scale_);
  event->y = ScaleDown(xevent.y, scale_);
  event->screenX = ScaleDown(xevent.x_root, scale_);
  event->screenY = ScaleDown(xevent.y_root, scale_);
  event->modifiers = ModifiersOf(xevent.state);
  return true;
}

bool X11Driver::TranslateMotion(XEvent &xevent, Surface &surface, Event *event) {
  // Only the latest of a run of motions on the same window matters.
  while (XEventsQueued(display_, QueuedAlready) > 0) {
    XEvent next;
    XPeekEvent(display_, &next);
    if (next.type != MotionNotify || next.xmotion.window != xevent.xmotion.window) break;
    XNextEvent(display_, &xevent);
  }
  const XMotionEvent &motion = xevent.xmotion;
  event->kind = EventKind::Motion;
  event->x = ScaleDown(motion.x, scale_);
  event->y = ScaleDown(motion.y, scale_);
  event->screenX = ScaleDown(motion.x_root, scale_);
  event->screenY = ScaleDown(motion.y_root, scale_);
  event->modifiers = ModifiersOf(motion.state);
  return true;
}

bool X11Driver::TranslateKey(XKeyEvent &xevent, Surface &surface, Event *event) {
  char text[32];
  KeySym keysym = NoSymbol;
  int length = 0;
  bool fromInputMethod = false;
  if (xevent.type == KeyPress && surface.inputContext) {
    Status status = 0;
    length = Xutf8LookupString(surface.inputContext, &xevent, text, sizeof text, &keysym, &status);
    if (status == XBufferOverflow || status == XLookupNone) length = 0;
    if (status == XLookupChars) keysym = XLookupKeysym(&xevent, 0);
    fromInputMethod = true;
  } else {
    length = XLookupString(&xevent, text, sizeof text, &keysym, nullptr);
  }
  event->kind = xevent.type == KeyPress ? EventKind::KeyDown : EventKind::KeyUp;
  event->key = KeyOfKeysym(keysym, xevent.state);
  event->modifiers = ModifiersOf(xevent.state);
  // XLookupString speaks Latin-1 in the C locale; the keysym says the same in Unicode.
  event->ch = fromInputMethod ? FirstCharacter(text, length) : CharacterOfKeysym(keysym);
  if (!fromInputMethod && event->ch == 0 && length == 1) {
    event->ch = static_cast<unsigned char>(text[0]);  // control characters: Enter, Tab, ...
  }
  if (event->key == kNoKey && event->ch == 0) return false;
  if (event->key == kNoKey) event->key = Key::Other;
  Key &pressed = pressedKeys_[xevent.keycode & 0xFF];
  if (xevent.type == KeyPress) {
    // Auto-repeat comes as presses alone (detectable auto-repeat is on), and so does a key
    // whose release went to a window since destroyed.
    event->repeat = pressed != kNoKey;
    pressed = event->key;
  } else if (pressed != kNoKey) {
    event->key = pressed;
    pressed = kNoKey;
  }
  return true;
}

bool X11Driver::TranslateExpose(const XExposeEvent &xevent, Surface &surface, Event *event) {
  // A series of exposures comes as one event covering them all.
  if (!surface.exposed) {
    surface.exposed = true;
    surface.exposedRect = {xevent.x, xevent.y, xevent.width, xevent.height};
  } else {
    Unite(surface.exposedRect, xevent.x, xevent.y, xevent.width, xevent.height);
  }
  if (xevent.count > 0) return false;
  surface.exposed = false;
  const Rect &r = surface.exposedRect;
  event->kind = kExposeEvent;
  event->rect = ScaleDownRect(r.x, r.y, r.width, r.height, scale_);
  return true;
}

bool X11Driver::TranslateClientMessage(const XClientMessageEvent &xevent, Surface &surface, Event *event) {
  if (xdnd_.IsOurs(xevent.message_type)) {
    XdndTarget::Step step;
    return xdnd_.OnClientMessage(xevent, &step) && TranslateDrag(step, event);
  }
  if (xevent.message_type != atoms_.wmProtocols || xevent.format != 32) return false;
  Atom protocol = static_cast<Atom>(xevent.data.l[0]);
  if (protocol == atoms_.wmDeleteWindow) {
    event->kind = EventKind::CloseRequest;
    return true;
  }
  if (protocol == atoms_.netWmPing) {
    // The window manager asks whether we are alive: the answer goes back to the root.
    XClientMessageEvent reply = xevent;
    reply.window = root_;
    XSendEvent(display_, root_, False, SubstructureNotifyMask | SubstructureRedirectMask,
               reinterpret_cast<XEvent *>(&reply));
    XFlush(display_);
  }
  return false;
}

}  // namespace os2drv::x11
