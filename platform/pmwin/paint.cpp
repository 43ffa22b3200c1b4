// Update regions and painting. The update region is one rectangle, the union of the
// invalidations since the last paint: a paint may cover a little more than what was
// invalidated, never less. What a paint leaves is composed into the top-level picture by
// the compositor (compositor.h).
#include <algorithm>
#include <cstdint>
#include <vector>

#include "pmwin/paint.h"
#include "pmwin/window_tree.h"

namespace os2win {

namespace {

Window *FirstToPaint(Window *w) {
  for (Window *child : w->children) {
    if (!(child->style & WS_VISIBLE)) continue;
    if (child->hasUpdate && !child->painting) return child;
    if (Window *found = FirstToPaint(child)) return found;
  }
  return nullptr;
}

}  // namespace

void ResizeKeepingBottomLeft(os2gpi::PixelBuffer &picture, int w, int h, std::uint32_t fill) {
  w = std::max(w, 0);
  h = std::max(h, 0);
  if (w == picture.width && h == picture.height && picture.pels.size() == static_cast<std::size_t>(w) * h)
    return;
  std::vector<std::uint32_t> pels(static_cast<std::size_t>(w) * h, fill);
  int keepW = std::min(w, picture.width), keepH = std::min(h, picture.height);
  for (int y = 0; y < keepH && keepW > 0; ++y) {  // PM's y, counted from the bottom row
    const std::uint32_t *src =
        picture.pels.data() + static_cast<std::size_t>(picture.height - 1 - y) * picture.width;
    std::copy(src, src + keepW, pels.data() + static_cast<std::size_t>(h - 1 - y) * w);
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
