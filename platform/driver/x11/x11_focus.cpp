// The keyboard focus when no window manager runs (a bare X server, as in tests and kiosks).
// With a window manager focus is its business: the driver only asks it to activate the
// window PM activated.
#include "driver/x11/x11_connection.h"

namespace os2drv::x11 {

bool X11Driver::WindowManagerRunning() {
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display_, root_, &attributes)) return false;
  return (attributes.all_event_masks & SubstructureRedirectMask) != 0;
}

void X11Driver::TakeFocus(Surface &surface) {
  // Its map or click may be read after it was hidden again, and focus on a window that is
  // not mapped is an X error (BadMatch).
  if (!surface.shown || surface.popup) return;
  XSetInputFocus(display_, surface.window, RevertToPointerRoot, CurrentTime);
  surface.focusStamp = ++focusCounter_;
  focused_ = surface.id;
  XFlush(display_);
}

void X11Driver::FocusMapped(Surface &surface) {
  if (!WindowManagerRunning()) TakeFocus(surface);
}

void X11Driver::FocusClicked(Surface &surface) {
  if (focused_ != surface.id && !WindowManagerRunning()) TakeFocus(surface);
}

void X11Driver::ActivateSurface(SurfaceId id) {
  Surface *surface = Find(id);
  if (!surface || !surface->shown) return;
  if (!WindowManagerRunning()) {
    if (surface->viewable) TakeFocus(*surface);  // one not mapped yet takes it at its map
    return;
  }
  // The manager activates a window when asked by a client message to the root
  // (_NET_ACTIVE_WINDOW, source 1: an application), and sets the X focus itself.
  XEvent message{};
  message.xclient.type = ClientMessage;
  message.xclient.window = surface->window;
  message.xclient.message_type = atoms_.netActiveWindow;
  message.xclient.format = 32;
  message.xclient.data.l[0] = 1;
  message.xclient.data.l[1] = CurrentTime;
  Surface *current = Find(focused_);
  message.xclient.data.l[2] = static_cast<long>(current ? current->window : 0);
  XSendEvent(display_, root_, False, SubstructureRedirectMask | SubstructureNotifyMask, &message);
  XFlush(display_);
}

void X11Driver::PassFocusOn(Surface &leaving) {
  // The server may already have moved the focus (and told us) when the unmap arrives.
  bool hadIt = focused_ == leaving.id || (leaving.focusStamp != 0 && leaving.focusStamp == focusCounter_);
  if (!hadIt) return;
  if (focused_ == leaving.id) focused_ = 0;
  if (WindowManagerRunning()) return;
  Surface *next = nullptr;
  for (auto &[id, surface] : surfaces_) {
    if (surface.get() == &leaving || !surface->viewable || !surface->shown || surface->popup) continue;
    if (!next || surface->focusStamp > next->focusStamp) next = surface.get();
  }
  if (next) TakeFocus(*next);
}

}  // namespace os2drv::x11
