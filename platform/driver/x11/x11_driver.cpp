/*
 * Opens and closes the X connection and turns calls on surfaces into X requests. Open settles the
 * visual, the scale and the shared memory state, which each surface created later relies on. Sizes
 * and positions are kept in program pels and multiplied by scale_ on their way to the server.
 * Calls on a surface go through Find, which finds nothing once the connection is lost, so they
 * then do nothing; DestroySurface alone looks in the map itself, because Close needs it to work
 * even then.
 */
#include "driver/x11/x11_driver.h"

#include "driver/x11/x11_connection.h"

#include <X11/XKBlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cstdio>

#include "driver/x11/x11_errors.h"
#include "driver/x11/x11_scale.h"

namespace os2drv {

std::unique_ptr<Driver> CreateX11Driver() { return CreateX11Driver(X11Options{}); }

std::unique_ptr<Driver> CreateX11Driver(const X11Options &options) {
  return std::make_unique<x11::X11Driver>(options);
}

X11Status X11QueryStatus(Driver *driver) {
  // A null driver is accepted as well: the cast gives null, and the default status is returned.
  auto *x11 = dynamic_cast<x11::X11Driver *>(driver);
  return x11 ? x11->QueryStatus() : X11Status{};
}

void X11Sync(Driver *driver) {
  if (auto *x11 = dynamic_cast<x11::X11Driver *>(driver)) x11->Sync();
}

}  // namespace os2drv

namespace os2drv::x11 {

X11Driver::X11Driver(const X11Options &options) : options_(options) {}

X11Driver::~X11Driver() { Close(); }

bool X11Driver::Open() {
  // A lost connection keeps display_ set, so Close has to run before Open can connect again.
  if (display_) return true;
  if (!wake_.valid()) {
    std::fprintf(stderr, "x11 driver: cannot make the wake-up pipe\n");
    return false;
  }
  InstallErrorHandler();
  display_ = XOpenDisplay(options_.display);
  if (!display_) {
    const char *name = XDisplayName(options_.display);
    if (name && *name) {
      std::fprintf(stderr, "x11 driver: cannot open the X display \"%s\"\n", name);
    } else {
      std::fprintf(stderr, "x11 driver: no X display (DISPLAY is not set)\n");
    }
    return false;
  }
  lost_ = lossTold_ = false;
  // From here on a broken connection sets lost_ through ConnectionLost; without this, Xlib's
  // default is to end the process.
  WatchConnection(display_, ConnectionLost, this);
  screen_ = DefaultScreen(display_);
  root_ = RootWindow(display_, screen_);
  if (!ChooseVisual()) {
    std::fprintf(stderr, "x11 driver: the X display has no true-colour visual\n");
    Close();
    return false;
  }
  bool invalidScale = false;
  scale_ = ChooseScale(ReadScaleInputs(display_, screen_), &invalidScale);
  if (invalidScale) {
    std::fprintf(stderr,
                 "x11 driver: ZARVIX_SCALE must be a whole number from 1 to %d; "
                 "using %d\n",
                 kMaxScale, scale_);
  }
  // The extension being there does not prove that the server can attach this machine's memory (a
  // remote one cannot), so the state starts as Untried. QueryStatus reports shared memory only
  // once the state is Works.
  shm_ = options_.sharedMemory && XShmQueryExtension(display_) ? SharedMemory::Untried
                                                               : SharedMemory::Unavailable;
  atoms_ = InternAtoms(display_);
  xdnd_.Open(display_);
  // Held keys then repeat as presses alone, without a release before each.
  XkbSetDetectableAutoRepeat(display_, True, nullptr);
  OpenInputMethod();
  selections_.Open(display_, root_);
  return true;
}

// Takes the screen's default visual when it is TrueColor, and otherwise looks for a 24-bit
// TrueColor one; false when there is neither.
bool X11Driver::ChooseVisual() {
  Visual *standard = DefaultVisual(display_, screen_);
  if (standard->c_class == TrueColor) {
    visual_ = standard;
    depth_ = DefaultDepth(display_, screen_);
    colormap_ = DefaultColormap(display_, screen_);
  } else {
    XVisualInfo info;
    if (!XMatchVisualInfo(display_, screen_, 24, TrueColor, &info)) return false;
    visual_ = info.visual;
    depth_ = info.depth;
    // A window needs a colour map made for its own visual, and the default one belongs to another
    // visual here. ownColormap_ tells Close to free this one, while the screen's default map must
    // be left alone.
    colormap_ = XCreateColormap(display_, root_, visual_, AllocNone);
    ownColormap_ = true;
  }
  // A GC must match the depth of what it draws on, which need not be the root's.
  ::Pixmap probe = XCreatePixmap(display_, root_, 1, 1, static_cast<unsigned>(depth_));
  gc_ = XCreateGC(display_, probe, 0, nullptr);
  // The GC keeps only the screen and depth of the pixmap it was made from, so it outlives the
  // probe.
  XFreePixmap(display_, probe);
  return true;
}

void X11Driver::OpenInputMethod() {
  // The locale's input method gives composed and non-Latin characters; without one, keys
  // still type what their keysyms name.
  if (!XSupportsLocale()) return;
  XSetLocaleModifiers("");
  // Null when no input method answers; CreateSurface then makes no input context.
  inputMethod_ = XOpenIM(display_, nullptr, nullptr, nullptr);
}

// Xlib calls this from inside whichever call met the break, so it only sets a flag: that call is
// still using the display, and freeing things has to wait for Close.
void X11Driver::ConnectionLost(Display *, void *driver) { static_cast<X11Driver *>(driver)->lost_ = true; }

// Surfaces go first, because destroying them needs the display and the input method their contexts
// came from. Does nothing when the driver is not open, so the destructor may follow an explicit
// Close.
void X11Driver::Close() {
  if (!display_) return;
  while (!surfaces_.empty()) DestroySurface(surfaces_.begin()->first);
  if (lost_) {
    // The server is gone, and with it every window, the colour map and the input method:
    // only this side's memory is freed, by calls that send nothing on a broken connection.
    inputMethod_ = nullptr;
    ownColormap_ = false;
  } else {
    selections_.Close();
    if (inputMethod_) XCloseIM(inputMethod_);
    inputMethod_ = nullptr;
    if (ownColormap_) XFreeColormap(display_, colormap_);
    ownColormap_ = false;
  }
  if (gc_) XFreeGC(display_, gc_);
  gc_ = nullptr;
  ForgetConnection(display_);  // only now: the server may still go away during the calls above
  XCloseDisplay(display_);
  display_ = nullptr;
}

ScreenInfo X11Driver::Screen() {
  if (!display_) return Driver::Screen();
  // A 3840x2160 screen at scale 2 is reported as 1920x1080. The resolution stays 96 because the
  // scale already accounts for a denser screen.
  return {DisplayWidth(display_, screen_) / scale_, DisplayHeight(display_, screen_) / scale_, 96};
}

X11Status X11Driver::QueryStatus() const {
  return {Connected(), scale_, shm_ == SharedMemory::Works, ErrorCount()};
}

void X11Driver::Sync() {
  if (!Connected()) return;
  // Gathered pictures must be sent first: XSync waits only for requests already made.
  PutAllPending();
  XSync(display_, False);
}

// The pointer is good until the surface is destroyed; adding or removing other surfaces does not
// move it, since the map holds it by unique_ptr.
Surface *X11Driver::Find(SurfaceId id) {
  if (lost_) return nullptr;  // what is done to a surface needs the server
  auto found = surfaces_.find(id);
  return found == surfaces_.end() ? nullptr : found->second.get();
}

Surface *X11Driver::FindByWindow(Window window) {
  for (auto &[id, surface] : surfaces_) {
    if (surface->window == window) return surface.get();
  }
  return nullptr;
}

// Makes the window unmapped; ShowSurface maps it later. Returns 0 on failure, an id never given to
// a surface since nextId_ starts at 1.
SurfaceId X11Driver::CreateSurface(const SurfaceDesc &desc) {
  if (!Connected()) return 0;
  auto surface = std::make_unique<Surface>();
  surface->id = nextId_++;
  surface->x = desc.x;
  surface->y = desc.y;
  // X refuses a window of zero width or height. A 0x50 surface at (10, 20) becomes 1x50, and at
  // scale 2 its window is 2x100 at (20, 40).
  surface->width = std::max(desc.width, 1);
  surface->height = std::max(desc.height, 1);

  XSetWindowAttributes attributes{};
  attributes.background_pixmap = None;  // no flash of a background before the picture
  // Needed although the border is 0 wide: by default the border is copied from the parent, which
  // the server rejects when depth_ differs from the root's.
  attributes.border_pixel = 0;
  attributes.colormap = colormap_;
  attributes.event_mask = ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask |
                          KeyPressMask | KeyReleaseMask | FocusChangeMask | StructureNotifyMask;
  surface->window = XCreateWindow(
      display_, root_, surface->x * scale_, surface->y * scale_,
      static_cast<unsigned>(surface->width * scale_), static_cast<unsigned>(surface->height * scale_), 0,
      depth_, InputOutput, visual_, CWBackPixmap | CWBorderPixel | CWColormap | CWEventMask, &attributes);
  if (!surface->window) return 0;
  // The properties must give the size the window really has, not the one asked for before the
  // minimum of 1 was applied.
  SurfaceDesc placed = desc;
  placed.width = surface->width;
  placed.height = surface->height;
  SetInitialProperties(display_, surface->window, atoms_, placed, scale_);
  xdnd_.MakeAware(surface->window);
  if (inputMethod_) {
    // These styles leave showing unfinished text to the input method, so the driver supplies no
    // fonts or callbacks for it.
    surface->inputContext =
        XCreateIC(inputMethod_, XNInputStyle, XIMPreeditNothing | XIMStatusNothing, XNClientWindow,
                  surface->window, XNFocusWindow, surface->window, nullptr);
  }
  if (!ResizeImage(*surface)) {
    XDestroyWindow(display_, surface->window);
    return 0;
  }
  // Read before the move below, which leaves surface null.
  SurfaceId id = surface->id;
  surfaces_.emplace(id, std::move(surface));
  return id;
}

bool X11Driver::ResizeImage(Surface &surface) {
  // Create gets the address of the driver's one shared memory state, so it can change it for all
  // surfaces.
  return surface.image.Create(display_, visual_, depth_, surface.width * scale_, surface.height * scale_,
                              &shm_);
}

void X11Driver::DestroySurface(SurfaceId id) {
  // Searches the map directly, as Find returns null after a loss: the surface would then stay in
  // the map, and the loop in Close would never end.
  auto found = surfaces_.find(id);
  if (found == surfaces_.end()) return;
  Surface &surface = *found->second;
  if (lost_) {
    surface.image.Abandon();
    surfaces_.erase(found);
    return;
  }
  // Cleared before PassFocusOn, so that the surface already counts as gone when the keyboard is
  // passed on.
  surface.viewable = false;
  surface.shown = false;
  PassFocusOn(surface);
  xdnd_.Forget(surface.window);
  surface.image.Destroy();
  // The input context refers to the window, so it goes before the window does.
  if (surface.inputContext) XDestroyIC(surface.inputContext);
  XDestroyWindow(display_, surface.window);
  XFlush(display_);
  surfaces_.erase(found);
}

void X11Driver::ShowSurface(SurfaceId id, bool visible) {
  Surface *surface = Find(id);
  if (!surface) return;
  surface->shown = visible;
  if (visible && surface->popup) {
    // No window manager restacks a popup, and a plain map would bring it back at its old place in
    // the stacking order, perhaps under other windows.
    XMapRaised(display_, surface->window);
  } else if (visible) {
    XMapWindow(display_, surface->window);
  } else {
    // Besides unmapping, this sends the root window the notice by which a window manager lets go
    // of a window, even one that is minimized and so already unmapped.
    XWithdrawWindow(display_, surface->window, screen_);
  }
  XFlush(display_);
}

void X11Driver::MoveSurface(SurfaceId id, int x, int y, int width, int height) {
  Surface *surface = Find(id);
  if (!surface) return;
  width = std::max(width, 1);
  height = std::max(height, 1);
  // Has to be worked out before the fields below are overwritten.
  bool resized = width != surface->width || height != surface->height;
  surface->x = x;
  surface->y = y;
  surface->width = width;
  surface->height = height;
  // The hints matter when the window manager places a window and when the size changes;
  // a frame dragged across the screen spares a property change on every step.
  if (resized || !surface->viewable) {
    SetPlacement(display_, surface->window, x * scale_, y * scale_, width * scale_, height * scale_);
  }
  if (resized) {
    surface->pending = false;  // the new image is presented whole by its caller
    ResizeImage(*surface);
    XMoveResizeWindow(display_, surface->window, x * scale_, y * scale_,
                      static_cast<unsigned>(width * scale_), static_cast<unsigned>(height * scale_));
  } else {
    XMoveWindow(display_, surface->window, x * scale_, y * scale_);
  }
  XFlush(display_);
}

void X11Driver::RaiseSurface(SurfaceId id) {
  Surface *surface = Find(id);
  if (!surface) return;
  XRaiseWindow(display_, surface->window);
  XFlush(display_);
}

void X11Driver::SetTitle(SurfaceId id, const char *title) {
  Surface *surface = Find(id);
  if (!surface) return;
  SetNames(display_, surface->window, atoms_, title);
  XFlush(display_);
}

void X11Driver::SetClassName(SurfaceId id, const char *className) {
  Surface *surface = Find(id);
  if (!surface) return;
  SetClassProperty(display_, surface->window, className);
  XFlush(display_);
}

void X11Driver::SetIcon(SurfaceId id, const Pixmap &icon) {
  Surface *surface = Find(id);
  if (!surface) return;
  SetIconProperty(display_, surface->window, atoms_, icon);
  XFlush(display_);
}

void X11Driver::GrabPointer(SurfaceId id) {
  Surface *surface = Find(id);
  if (!surface) return;
  // With owner_events False, pointer events are reported relative to this window even over another
  // surface, so a drag that leaves it can be followed. The asynchronous modes keep pointer and
  // keyboard events flowing during the grab.
  XGrabPointer(display_, surface->window, False, ButtonPressMask | ButtonReleaseMask | PointerMotionMask,
               GrabModeAsync, GrabModeAsync, None, None, CurrentTime);
  XFlush(display_);
}

void X11Driver::UngrabPointer() {
  if (!Connected()) return;
  XUngrabPointer(display_, CurrentTime);
  XFlush(display_);
}

// The server looks at override_redirect when a window is mapped, so a change made while it is
// showing takes effect only at the next map. Set it before ShowSurface.
void X11Driver::SetPopup(SurfaceId id, bool popup) {
  Surface *surface = Find(id);
  if (!surface) return;
  surface->popup = popup;
  XSetWindowAttributes attributes{};
  attributes.override_redirect = popup ? True : False;
  attributes.save_under = popup ? True : False;
  XChangeWindowAttributes(display_, surface->window, CWOverrideRedirect | CWSaveUnder, &attributes);
  XFlush(display_);
}

void X11Driver::Bell() {
  if (!Connected()) return;
  XBell(display_, 0);
  XFlush(display_);
}

// A named bell of XKB, which a desktop can give a sound of its own; a server without XKB
// rings its one bell, at half the volume, so that it still differs from the error bell.
void X11Driver::Note() {
  if (!Connected()) return;
  int opcode = 0, event = 0, error = 0, major = XkbMajorVersion, minor = XkbMinorVersion;
  // major and minor go in as the version this was built with and come back as the server's.
  if (XkbQueryExtension(display_, &opcode, &event, &error, &major, &minor)) {
    Atom name = XInternAtom(display_, "complete", False);
    XkbBell(display_, None, 0, name);
  } else {
    // The percentage is relative to the base volume: at a base of 50, -50 rings at 50 - 25 = 25,
    // where Bell's 0 rings at 50.
    XBell(display_, -50);
  }
  XFlush(display_);
}

}  // namespace os2drv::x11
