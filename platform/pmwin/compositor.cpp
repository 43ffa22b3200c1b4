// The tree walks of composition: a top-level window's picture, then each child's over it,
// lowest first, each clipped to its place and to its parents'. A pel a window left
// unpainted keeps what its parent and lower siblings put there (compositor.h).
//
// Two shortcuts give the same pels with fewer passes: a child whose painted pels cover the
// whole of a rectangle hides what lies behind it there, and whatever lies at the bottom of
// the composed picture is overwritten by what comes after it.
#include "pmwin/compositor.h"

#include <iterator>

#include "pmwin/compose_rows.h"
#include "pmwin/window_tree.h"

namespace os2win {

namespace {

// Whether every pel of rect (top-level coordinates, inside w's place at origin) of w's
// picture is painted.
bool PaintedThroughout(const Window *w, POINTL origin, const RECTL &r) {
  const os2gpi::PixelBuffer &in = w->content;
  if (in.width != w->cx || in.height != w->cy ||
      in.pels.size() < static_cast<std::size_t>(in.width) * in.height)
    return false;
  for (LONG y = r.yBottom; y < r.yTop; ++y) {
    const std::uint32_t *src =
        &in.pels[static_cast<std::size_t>(in.height - 1 - (y - origin.y)) * in.width + (r.xLeft - origin.x)];
    if (IsUnpainted(OrOfRow(src, r.xRight - r.xLeft))) return false;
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
bool ComposeFromCoveringChild(const Picture &out, const Window *w, POINTL origin, const RECTL &r,
                              bool bottom) {
  for (auto it = w->children.begin(); it != w->children.end(); ++it) {  // front first
    const Window *child = *it;
    if (!(child->style & WS_VISIBLE)) continue;
    POINTL at{origin.x + child->x, origin.y + child->y};
    bool covers =
        at.x <= r.xLeft && at.y <= r.yBottom && at.x + child->cx >= r.xRight && at.y + child->cy >= r.yTop;
    if (!covers) continue;
    if (bottom) {
      if (!ComposeAsBottom(out, child, at, r)) continue;
    } else {
      if (!PaintedThroughout(child, at, r)) continue;
      ComposeTree(out, child, at, r, true);  // no unpainted pel in r: as the bottom, a plain copy
    }
    for (auto front = std::make_reverse_iterator(it); front != w->children.rend(); ++front) {
      const Window *above = *front;
      if (above->style & WS_VISIBLE)
        ComposeTree(out, above, {origin.x + above->x, origin.y + above->y}, r, false);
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
    ComposeRow(src, &out.pels[static_cast<std::size_t>(outRow) * out.stride + r.xLeft], r.xRight - r.xLeft,
               bottom, out.shared, &seen);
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

}  // namespace

void ComposeTopLevel(const Picture &out, const Window *top, const RECTL &r) {
  ComposeTree(out, top, {0, 0}, r, true);
}

}  // namespace os2win
