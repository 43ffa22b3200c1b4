// A drawing target seen in PM coordinates: a pixel buffer (row 0 at the top), the buffer
// pel where the presentation space's origin lies, and the clip rectangle, both in the
// presentation space's coordinates (y up). Every primitive writes through a Canvas, so
// clipping at the buffer's and the window's edges happens in one place.
#pragma once

#include <algorithm>
#include <cstdint>

#include "os2.h"

namespace os2gpi {

struct Canvas {
  std::uint32_t *pels = nullptr;
  int width = 0;   // buffer size in pels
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
    std::fill(At(x0, y), At(x1, y) + 1, rgb);
  }
};

// A canvas on a buffer of width x height pels whose origin lies at (originX, originY),
// counted from the bottom-left pel, clipped to clip (in the same coordinates as the
// drawing) and to the buffer.
Canvas MakeCanvas(std::uint32_t *pels, int width, int height, LONG originX, LONG originY,
                  const RECTL &clip);

RECTL Intersect(const RECTL &a, const RECTL &b);

}  // namespace os2gpi
