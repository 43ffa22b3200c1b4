#include "pmgpi/canvas.h"

#include <climits>

namespace os2gpi {

RECTL Intersect(const RECTL &a, const RECTL &b) {
  RECTL r{std::max(a.xLeft, b.xLeft), std::max(a.yBottom, b.yBottom), std::min(a.xRight, b.xRight),
          std::min(a.yTop, b.yTop)};
  if (r.xLeft >= r.xRight || r.yBottom >= r.yTop) r = RECTL{0, 0, 0, 0};
  return r;
}

Canvas MakeCanvas(std::uint32_t *pels, int width, int height, LONG originX, LONG originY,
                  const RECTL &clip) {
  Canvas canvas;
  canvas.pels = pels;
  canvas.width = width;
  canvas.height = height;
  canvas.originX = originX;
  canvas.originY = originY;
  // The buffer in the drawing's coordinates; origins far out put it beyond what a RECTL
  // holds, and then nothing of it can be drawn on.
  auto clamp = [](std::int64_t v) { return static_cast<LONG>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX)); };
  RECTL buffer{clamp(-std::int64_t{originX}), clamp(-std::int64_t{originY}), clamp(width - std::int64_t{originX}),
               clamp(height - std::int64_t{originY})};
  canvas.clip = pels ? Intersect(buffer, clip) : RECTL{0, 0, 0, 0};
  return canvas;
}

}  // namespace os2gpi
