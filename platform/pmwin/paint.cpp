// Update regions and composition. Every window keeps the picture it last painted of
// itself; a top-level window's picture is composed of its own and its children's, back
// to front, and that is what the driver shows. So a parent's paint never costs a child a
// repaint, and a window that is uncovered or moved within its top-level window shows
// again without painting.
//
// Composition goes back to front, so a pel a window left unpainted keeps what its parent
// and lower siblings put there (see paint.h for the rule).
//
// The update region is one rectangle, the union of the invalidations since the last
// paint: a paint may cover a little more than what was invalidated, never less.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>

#include "pmwin/paint.h"
#include "pmwin/window_tree.h"

namespace os2win {

namespace {

os2drv::Rect ToDriver(const RECTL &r, LONG height) {
  return {r.xLeft, height - r.yTop, r.xRight - r.xLeft, r.yTop - r.yBottom};
}

// Four pels at a time, in the compiler's portable vectors: every loop below is a branch-free
// pass that any target turns into its own vector instructions.
using Pels4 = std::uint32_t __attribute__((vector_size(16)));
constexpr LONG kLanes = 4;

Pels4 Load(const std::uint32_t *p) {
  Pels4 v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
void Store(std::uint32_t *p, Pels4 v) { std::memcpy(p, &v, sizeof v); }

// The pels a window's picture shows over what is there: the top-level window's own row lies
// at the bottom, so its unpainted pels become white; anywhere else they leave what is there.
template <bool Bottom>
std::uint32_t Over(std::uint32_t src, std::uint32_t dst) {
  return IsUnpainted(src) ? (Bottom ? kUnpaintedTopLevel : dst) : src;
}
template <bool Bottom>
Pels4 Over(Pels4 src, Pels4 dst) {
  Pels4 unpainted = reinterpret_cast<Pels4>((src >> 24) != 0);  // all ones where unpainted
  Pels4 under = Bottom ? Pels4{} + kUnpaintedTopLevel : dst;
  return (src & ~unpainted) | (under & unpainted);
}

// How a row of a window's picture goes onto the composed picture. Onto the window's own
// composed picture every pel is stored. Onto a picture that the display reads too (the
// driver's own), a cache line of pels is stored only where it changes, because a store to
// a line the display has read must first take it back from the display's cache, and a
// repaint mostly gives the pels that were there already. Either way the row's source pels
// are or-ed into *seen, whose top byte then tells whether any of them was unpainted.
template <bool Bottom>
void ComposeRowPlain(const std::uint32_t *src, std::uint32_t *dst, LONG count, std::uint32_t *seen) {
  Pels4 any{};
  LONG i = 0;
  for (; i + kLanes <= count; i += kLanes) {
    Pels4 in = Load(src + i);
    any |= in;
    Store(dst + i, Over<Bottom>(in, Load(dst + i)));
  }
  std::uint32_t rest = any[0] | any[1] | any[2] | any[3];
  for (; i < count; ++i) rest |= src[i], dst[i] = Over<Bottom>(src[i], dst[i]);
  *seen |= rest;
}

template <bool Bottom>
void ComposeRowShared(const std::uint32_t *src, std::uint32_t *dst, LONG count, std::uint32_t *seen) {
  constexpr LONG kLine = 16;  // pels in a 64-byte line
  std::uint32_t rest = 0;
  LONG i = 0;
  auto one = [&](LONG k) {
    rest |= src[k];
    std::uint32_t pel = Over<Bottom>(src[k], dst[k]);
    if (pel != dst[k]) dst[k] = pel;
  };
  for (; i < count && reinterpret_cast<std::uintptr_t>(dst + i) % (kLine * sizeof *dst) != 0; ++i) one(i);
  Pels4 any{};
  for (; i + kLine <= count; i += kLine) {
    Pels4 line[kLine / kLanes];
    Pels4 changed{};
    for (LONG k = 0; k < kLine / kLanes; ++k) {
      Pels4 in = Load(src + i + k * kLanes), was = Load(dst + i + k * kLanes);
      any |= in;
      line[k] = Over<Bottom>(in, was);
      changed |= line[k] ^ was;
    }
    if (changed[0] | changed[1] | changed[2] | changed[3]) std::memcpy(dst + i, line, sizeof line);
  }
  for (; i < count; ++i) one(i);
  *seen |= rest | any[0] | any[1] | any[2] | any[3];
}

// Where a top-level picture is composed: the window's own composed picture, or the
// driver's picture of its surface. Row 0 at the top, stride in pels.
struct Picture {
  std::uint32_t *pels;
  LONG width, height, stride;
  bool shared;  // the driver's, read by the display
};

void ComposeRow(const Picture &out, const std::uint32_t *src, std::uint32_t *dst, LONG count, bool bottom,
                std::uint32_t *seen) {
  if (out.shared) {
    bottom ? ComposeRowShared<true>(src, dst, count, seen) : ComposeRowShared<false>(src, dst, count, seen);
  } else {
    bottom ? ComposeRowPlain<true>(src, dst, count, seen) : ComposeRowPlain<false>(src, dst, count, seen);
  }
}

// Whether every pel of rect (top-level coordinates, inside w's place at origin) of w's
// picture is painted.
bool PaintedThroughout(const Window *w, POINTL origin, const RECTL &r) {
  const os2gpi::PixelBuffer &in = w->content;
  if (in.width != w->cx || in.height != w->cy || in.pels.size() < static_cast<std::size_t>(in.width) * in.height)
    return false;
  for (LONG y = r.yBottom; y < r.yTop; ++y) {
    const std::uint32_t *src =
        &in.pels[static_cast<std::size_t>(in.height - 1 - (y - origin.y)) * in.width + (r.xLeft - origin.x)];
    Pels4 any{};
    LONG i = 0, count = r.xRight - r.xLeft;
    for (; i + kLanes <= count; i += kLanes) any |= Load(src + i);
    std::uint32_t rest = any[0] | any[1] | any[2] | any[3];
    for (; i < count; ++i) rest |= src[i];
    if (IsUnpainted(rest)) return false;
  }
  return true;
}

void ComposeTree(const Picture &out, const Window *w, POINTL origin, const RECTL &clip, bool bottom);
bool ComposeAsBottom(const Picture &out, const Window *w, POINTL origin, const RECTL &r);

// A child that covers all of rect r with painted pels hides its parent and the children
// behind it there: then only that child and those in front of it are composed (the same
// pels, one pass fewer). False when no child does.
//
// Over the bottom, whatever a child leaves in r is overwritten by what is composed after
// it, so there a child is composed as the bottom straight away, its pels looked at as they
// go; were any unpainted, the next child or the parent itself overwrites them. Anywhere
// else the child's pels are looked at first.
bool ComposeFromCoveringChild(const Picture &out, const Window *w, POINTL origin, const RECTL &r, bool bottom) {
  for (auto it = w->children.begin(); it != w->children.end(); ++it) {  // front first
    const Window *child = *it;
    if (!(child->style & WS_VISIBLE)) continue;
    POINTL at{origin.x + child->x, origin.y + child->y};
    bool covers = at.x <= r.xLeft && at.y <= r.yBottom && at.x + child->cx >= r.xRight && at.y + child->cy >= r.yTop;
    if (!covers) continue;
    if (bottom) {
      if (!ComposeAsBottom(out, child, at, r)) continue;
    } else {
      if (!PaintedThroughout(child, at, r)) continue;
      ComposeTree(out, child, at, r, true);  // no unpainted pel in r: as the bottom, a plain copy
    }
    for (auto front = std::make_reverse_iterator(it); front != w->children.rend(); ++front) {
      const Window *above = *front;
      if (above->style & WS_VISIBLE) ComposeTree(out, above, {origin.x + above->x, origin.y + above->y}, r, false);
    }
    return true;
  }
  return false;
}

// Rect r (inside w's place at origin) of w's own picture, without its children; returns the
// or of the pels it read. Rows outside a picture not yet of the window's size are left out.
std::uint32_t ComposeOwn(const Picture &out, const Window *w, POINTL origin, const RECTL &r, bool bottom) {
  const os2gpi::PixelBuffer &in = w->content;
  std::uint32_t seen = 0;
  if (in.width != w->cx || in.height != w->cy) seen = kUnpainted;
  for (LONG y = r.yBottom; y < r.yTop; ++y) {
    LONG inRow = in.height - 1 - (y - origin.y);
    LONG outRow = out.height - 1 - y;
    if (inRow < 0 || inRow >= in.height || outRow < 0 || outRow >= out.height) continue;
    const std::uint32_t *src = &in.pels[static_cast<std::size_t>(inRow) * in.width + (r.xLeft - origin.x)];
    ComposeRow(out, src, &out.pels[static_cast<std::size_t>(outRow) * out.stride + r.xLeft], r.xRight - r.xLeft,
               bottom, &seen);
  }
  return seen;
}

void ComposeChildren(const Picture &out, const Window *w, POINTL origin, const RECTL &r) {
  for (auto it = w->children.rbegin(); it != w->children.rend(); ++it) {
    const Window *child = *it;
    if (!(child->style & WS_VISIBLE)) continue;
    ComposeTree(out, child, {origin.x + child->x, origin.y + child->y}, r, false);
  }
}

// Composes rect r (inside w's place at origin) of w and its children as the bottom of the
// composed picture; false when w left some pel of r unpainted, which then holds white
// rather than what lies beneath.
bool ComposeAsBottom(const Picture &out, const Window *w, POINTL origin, const RECTL &r) {
  if (ComposeFromCoveringChild(out, w, origin, r, true)) return true;
  bool painted = !IsUnpainted(ComposeOwn(out, w, origin, r, true));
  ComposeChildren(out, w, origin, r);
  return painted;
}

// Composes rect (top-level coordinates) of w's picture, whose bottom-left corner lies at
// origin, into the composed picture, then the same of its children, lowest first.
void ComposeTree(const Picture &out, const Window *w, POINTL origin, const RECTL &clip, bool bottom) {
  RECTL place{origin.x, origin.y, origin.x + w->cx, origin.y + w->cy};
  RECTL r = Intersect(clip, place);
  if (IsEmpty(r)) return;
  if (ComposeFromCoveringChild(out, w, origin, r, bottom)) return;
  ComposeOwn(out, w, origin, r, bottom);
  ComposeChildren(out, w, origin, r);
}

// Composes rect (top-level coordinates) of top and shows it: straight into the driver's
// picture of the surface where the driver offers one of the window's size, else into the
// window's own composed picture, which the driver then copies.
void ComposeAndPresent(os2drv::Driver *driver, Window *top, RECTL r) {
  os2drv::PictureTarget target = driver->BeginPresentInPlace(top->surface);
  if (target.pixels && target.width == top->cx && target.height == top->cy) {
    // A picture that is new to the window holds nothing composed yet.
    if (target.generation != top->composedInPlace) r = WindowRect(top);
    ComposeTree({target.pixels, target.width, target.height, target.stride, true}, top, {0, 0}, r, true);
    top->composedInPlace = target.generation;
    driver->PresentInPlace(top->surface, ToDriver(r, top->cy));
    return;
  }
  // Composed in place until now, the window's own picture is out of date.
  if (top->composedInPlace != 0) r = WindowRect(top);
  top->composedInPlace = 0;
  os2gpi::PixelBuffer &own = top->composed;
  ComposeTree({own.pels.data(), own.width, own.height, own.width, false}, top, {0, 0}, r, true);
  os2drv::Pixmap picture{own.pels.data(), own.width, own.height, own.width};
  driver->Present(top->surface, picture, ToDriver(r, top->cy));
}

Window *FirstToPaint(Window *w) {
  for (Window *child : w->children) {
    if (!(child->style & WS_VISIBLE)) continue;
    if (child->hasUpdate && !child->painting) return child;
    if (Window *found = FirstToPaint(child)) return found;
  }
  return nullptr;
}

}  // namespace

void ResizePicture(os2gpi::PixelBuffer &picture, int w, int h, std::uint32_t fill) {
  w = std::max(w, 0);
  h = std::max(h, 0);
  if (w == picture.width && h == picture.height && picture.pels.size() == static_cast<std::size_t>(w) * h)
    return;
  std::vector<std::uint32_t> pels(static_cast<std::size_t>(w) * h, fill);
  int keepW = std::min(w, picture.width), keepH = std::min(h, picture.height);
  for (int y = 0; y < keepH; ++y) {  // PM's y, counted from the bottom row
    const std::uint32_t *src = &picture.pels[static_cast<std::size_t>(picture.height - 1 - y) * picture.width];
    std::copy(src, src + keepW, &pels[static_cast<std::size_t>(h - 1 - y) * w]);
  }
  picture.pels = std::move(pels);
  picture.width = w;
  picture.height = h;
}

void Unpaint(Window *w, const RECTL &rect) {
  RECTL r = Intersect(rect, WindowRect(w));
  os2gpi::PixelBuffer &picture = w->content;
  if (IsEmpty(r) || picture.width != w->cx || picture.height != w->cy) return;
  for (LONG y = r.yBottom; y < r.yTop; ++y) {
    std::uint32_t *row = &picture.pels[static_cast<std::size_t>(picture.height - 1 - y) * picture.width];
    std::fill(row + r.xLeft, row + r.xRight, kUnpainted);
  }
}

void Validate(Window *w) {
  w->hasUpdate = false;
  w->update = {0, 0, 0, 0};
}

void Invalidate(Window *w, const RECTL &rect, bool children) {
  Session *s = MainSession();
  if (s == nullptr || w == nullptr) return;
  // A synchronous paint may destroy any window, so the windows still to do are kept by
  // handle, not by pointer.
  auto handles = [](const Window *parent) {
    std::vector<HWND> list;
    for (const Window *child : parent->children) list.push_back(child->hwnd);
    return list;
  };
  if (w == &s->desktop) {
    for (HWND h : handles(w))
      if (Window *top = Find(h)) Invalidate(top, WindowRect(top), children);
    return;
  }
  HWND hwnd = w->hwnd;
  RECTL r = Intersect(rect, WindowRect(w));
  if (!IsEmpty(r)) {
    w->update = w->hasUpdate ? Union(w->update, r) : r;
    w->hasUpdate = true;
    if ((w->style & WS_SYNCPAINT) && IsShowing(w)) PaintNow(w);
  }
  if (!children || Find(hwnd) == nullptr) return;
  for (HWND h : handles(w)) {
    Window *child = Find(h);
    if (child == nullptr || Find(hwnd) == nullptr) continue;
    RECTL cr = Intersect(Offset(rect, -child->x, -child->y), WindowRect(child));
    if (!IsEmpty(cr)) Invalidate(child, cr, true);
  }
}

Window *NextWindowToPaint(Window *within) {
  Session *s = MainSession();
  if (s == nullptr) return nullptr;
  if (within == nullptr || within == &s->desktop) return FirstToPaint(&s->desktop);
  if (!IsShowing(within)) return nullptr;
  if (within->hasUpdate && !within->painting) return within;
  return FirstToPaint(within);
}

void PaintNow(Window *w) {
  if (w->painting || !w->hasUpdate) return;
  HWND hwnd = w->hwnd;
  w->painting = true;
  w->beganPaint = false;
  Send(w, WM_PAINT, MPVOID, MPVOID);
  if (Find(hwnd) == nullptr) return;
  w->painting = false;
  // A procedure that does not paint must not be asked again and again.
  if (!w->beganPaint) Validate(w);
}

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

using namespace os2win;

BOOL WinInvalidateRect(HWND hwnd, const RECTL *prcl, BOOL fIncludeChildren) {
  Window *w = FindOrDesktop(hwnd);
  if (w == nullptr) return FALSE;
  Invalidate(w, prcl ? *prcl : WindowRect(w), fIncludeChildren != FALSE);
  return TRUE;
}

BOOL WinUpdateWindow(HWND hwnd) {
  Window *w = Find(hwnd);
  if (w == nullptr) return FALSE;
  std::vector<HWND> order;
  auto collect = [&](auto &self, Window *x) -> void {
    if (!(x->style & WS_VISIBLE)) return;
    order.push_back(x->hwnd);
    for (Window *child : x->children) self(self, child);
  };
  if (IsShowing(w)) collect(collect, w);
  for (HWND h : order)
    if (Window *x = Find(h)) PaintNow(x);
  return TRUE;
}
