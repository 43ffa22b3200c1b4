/*
 * Paints a window tree back to front into one array whose row 0 is the top. Compose fills the
 * array with the unpainted marker, then Lay recurses from the top-level window, handing each child
 * the clip already narrowed by its parents. Coordinates count from the bottom left until a pel is
 * indexed.
 */
#include "tests/support/compose_reference.h"

#include <algorithm>

#include "pmwin/compositor.h"

namespace compose_reference {

namespace {

struct Place {
  long long left, bottom, right, top;  // top-level coordinates, inclusive-exclusive
};

// Lays w's picture, whose bottom-left corner lies at (ox, oy), over out within clip, then
// its children's, lowest first.
void Lay(std::vector<std::uint32_t> &out, const os2win::Window &top, const os2win::Window &w, long long ox,
         long long oy, Place clip) {
  Place place{std::max(clip.left, ox), std::max(clip.bottom, oy), std::min(clip.right, ox + w.cx),
              std::min(clip.top, oy + w.cy)};
  if (place.left >= place.right || place.bottom >= place.top) return;
  const os2gpi::PixelBuffer &in = w.content;
  // A picture of another size than its window is skipped, because the index below needs them
  // equal; the children are still laid.
  if (in.width == w.cx && in.height == w.cy) {
    for (long long y = place.bottom; y < place.top; ++y)
      for (long long x = place.left; x < place.right; ++x) {
        // Flips y: for a window 10 high at oy 5, y = 5 reads row 9 and y = 14 reads row 0.
        std::uint32_t pel =
            in.pels[static_cast<std::size_t>((in.height - 1 - (y - oy)) * in.width + (x - ox))];
        if (!os2win::IsUnpainted(pel)) out[static_cast<std::size_t>((top.cy - 1 - y) * top.cx + x)] = pel;
      }
  }
  for (auto it = w.children.rbegin(); it != w.children.rend(); ++it)
    if ((*it)->style & WS_VISIBLE) Lay(out, top, **it, ox + (*it)->x, oy + (*it)->y, place);
}

}  // namespace

std::vector<std::uint32_t> Compose(const os2win::Window &top) {
  std::vector<std::uint32_t> out(static_cast<std::size_t>(top.cx) * top.cy, os2win::kUnpaintedTopLevel);
  Lay(out, top, top, 0, 0, {0, 0, top.cx, top.cy});
  return out;
}

}  // namespace compose_reference
