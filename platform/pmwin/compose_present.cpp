// The in-place protocol with the driver: a top-level picture is composed straight into the
// driver's picture of its surface where the driver offers one of the window's size, else
// into the window's own composed picture, which the driver then copies.
#include "pmwin/compositor.h"
#include "pmwin/window_tree.h"

namespace os2win {

namespace {

os2drv::Rect ToDriver(const RECTL &r, LONG height) {
  return {r.xLeft, height - r.yTop, r.xRight - r.xLeft, r.yTop - r.yBottom};
}

// Composes rect (top-level coordinates) of top and shows it: straight into the driver's
// picture of the surface where the driver offers one of the window's size, else into the
// window's own composed picture, which the driver then copies.
void ComposeAndPresent(os2drv::Driver *driver, Window *top, RECTL r) {
  os2drv::PictureTarget target = driver->BeginPresentInPlace(top->surface);
  if (target.pixels && target.width == top->cx && target.height == top->cy) {
    // A picture that is new to the window holds nothing composed yet.
    if (target.generation != top->composedInPlace) r = WindowRect(top);
    ComposeTopLevel({target.pixels, target.width, target.height, target.stride, true}, top, r);
    top->composedInPlace = target.generation;
    driver->PresentInPlace(top->surface, ToDriver(r, top->cy));
    return;
  }
  // Composed in place until now, the window's own picture is out of date.
  if (top->composedInPlace != 0) r = WindowRect(top);
  top->composedInPlace = 0;
  os2gpi::PixelBuffer &own = top->composed;
  ComposeTopLevel({own.pels.data(), own.width, own.height, own.width, false}, top, r);
  os2drv::Pixmap picture{own.pels.data(), own.width, own.height, own.width};
  driver->Present(top->surface, picture, ToDriver(r, top->cy));
}

}  // namespace

void Recompose(Window *w, const RECTL &rect) {
  Window *top = IsTopLevel(w) ? w : TopLevelOf(w);
  if (top == nullptr) return;
  Session *s = MainSession();
  RECTL r = rect;
  // Clip to w and every window between it and its top-level window.
  for (const Window *a = w; a != top; a = a->parent) {
    r = Intersect(r, WindowRect(a));
    r = Offset(r, a->x, a->y);
  }
  r = Intersect(r, WindowRect(top));
  if (IsEmpty(r)) return;
  ComposeAndPresent(s->driver, top, r);
}

void Represent(Window *top, const os2drv::Rect &rect) {
  Session *s = MainSession();
  if (s == nullptr || top->surface == 0) return;
  if (top->composedInPlace != 0) {
    os2drv::PictureTarget target = s->driver->BeginPresentInPlace(top->surface);
    if (target.pixels && target.generation == top->composedInPlace) {
      s->driver->PresentInPlace(top->surface, rect);
      return;
    }
    ComposeAndPresent(s->driver, top, WindowRect(top));  // the driver's picture is new
    return;
  }
  os2drv::Pixmap picture{top->composed.pels.data(), top->composed.width, top->composed.height,
                         top->composed.width};
  s->driver->Present(top->surface, picture, rect);
}

}  // namespace os2win
