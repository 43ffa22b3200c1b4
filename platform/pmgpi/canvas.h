// A drawing target seen in PM coordinates: a pixel buffer (row 0 at the top), the buffer
// pel where the presentation space's origin lies, and the clip rectangle, both in the
// presentation space's coordinates (y up). Every primitive writes through a Canvas, so
// clipping at the buffer's and the window's edges happens in one place.
#pragma once

#include <algorithm>
#include <climits>
#include <cstdint>

#include "os2.h"

namespace os2gpi {

struct Canvas {
  std::uint32_t *pels = nullptr;
  int width = 0;  // buffer size in pels
  int height = 0;
  LONG originX = 0;  // buffer column of x = 0
  LONG originY = 0;  // buffer row of y = 0 counted upward from the bottom row
  RECTL clip{};      // inclusive-exclusive, already inside the buffer

  bool Empty() const { return clip.xLeft >= clip.xRight || clip.yBottom >= clip.yTop; }
  bool Contains(LONG x, LONG y) const {
    return x >= clip.xLeft && x < clip.xRight && y >= clip.yBottom && y < clip.yTop;
  }
  // The pel at (x, y), which must lie inside clip.
  std::uint32_t *At(LONG x, LONG y) const {
    return pels + static_cast<std::ptrdiff_t>(height - 1 - (originY + y)) * width + (originX + x);
  }
  void Put(LONG x, LONG y, std::uint32_t rgb) const {
    if (Contains(x, y)) *At(x, y) = rgb;
  }
  // Pels x0..x1 inclusive of row y.
  void Span(LONG y, LONG x0, LONG x1, std::uint32_t rgb) const {
    if (y < clip.yBottom || y >= clip.yTop) return;
    x0 = std::max(x0, clip.xLeft);
    x1 = std::min(x1, clip.xRight - 1);
    if (x0 > x1) return;
    // Most spans are a few pels: a plain loop beats the set-up of a general fill.
    std::uint32_t *pel = At(x0, y);
    for (LONG n = x1 - x0; n >= 0; --n) *pel++ = rgb;
  }
};

inline RECTL Intersect(const RECTL &a, const RECTL &b) {
  RECTL r{std::max(a.xLeft, b.xLeft), std::max(a.yBottom, b.yBottom), std::min(a.xRight, b.xRight),
          std::min(a.yTop, b.yTop)};
  if (r.xLeft >= r.xRight || r.yBottom >= r.yTop) r = RECTL{0, 0, 0, 0};
  return r;
}

// A canvas on a buffer of width x height pels whose origin lies at (originX, originY),
// counted from the bottom-left pel, clipped to clip (in the same coordinates as the
// drawing) and to the buffer. Inline: every line and area makes one.
inline Canvas MakeCanvas(std::uint32_t *pels, int width, int height, LONG originX, LONG originY,
                         const RECTL &clip) {
  Canvas canvas;
  canvas.pels = pels;
  canvas.width = width;
  canvas.height = height;
  canvas.originX = originX;
  canvas.originY = originY;
  // The buffer in the drawing's coordinates, cut to the clip in 64 bits: an origin far out
  // puts the buffer beyond what a RECTL holds, and then the two cannot overlap. Where they
  // do, every side lies between the clip's own and fits a LONG.
  std::int64_t left = std::max<std::int64_t>(-std::int64_t{originX}, clip.xLeft);
  std::int64_t bottom = std::max<std::int64_t>(-std::int64_t{originY}, clip.yBottom);
  std::int64_t right = std::min<std::int64_t>(width - std::int64_t{originX}, clip.xRight);
  std::int64_t top = std::min<std::int64_t>(height - std::int64_t{originY}, clip.yTop);
  if (pels && left < right && bottom < top)
    canvas.clip = RECTL{static_cast<LONG>(left), static_cast<LONG>(bottom), static_cast<LONG>(right),
                        static_cast<LONG>(top)};
  return canvas;
}

}  // namespace os2gpi
