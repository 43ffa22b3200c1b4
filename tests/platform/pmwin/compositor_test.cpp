// The compositor against the plain one, pel for pel, on seeded random window trees:
// children partly outside their parents, hidden ones, pictures fully painted, fully
// unpainted and in patches, composed whole and in part, into a plain picture and into a
// shared one with a stride of its own.
#include <gtest/gtest.h>

#include <deque>
#include <random>
#include <vector>

#include "pmwin/compositor.h"
#include "tests/support/compose_reference.h"

namespace {

using os2win::Window;

constexpr std::uint32_t kGarbage = 0x5A5A5A;

class Tree {
 public:
  explicit Tree(std::uint32_t seed) : random_(seed) {
    top_ = Make(0, 0, 8 + Below(56), 8 + Below(40));
    Grow(top_, 3);
  }
  const Window &top() const { return *top_; }
  std::uint32_t Below(std::uint32_t n) { return random_() % n; }

 private:
  Window *Make(LONG x, LONG y, LONG cx, LONG cy) {
    Window &w = windows_.emplace_back();
    w.x = x, w.y = y, w.cx = cx, w.cy = cy;
    w.style = Below(6) == 0 ? 0 : WS_VISIBLE;
    w.content.width = cx, w.content.height = cy;
    w.content.pels.assign(static_cast<std::size_t>(cx) * cy, 0);
    Paint(w);
    return &w;
  }
  // Painted throughout, unpainted throughout, or patches of each, as controls leave them.
  void Paint(Window &w) {
    std::vector<std::uint32_t> &pels = w.content.pels;
    if (pels.empty()) return;
    switch (Below(4)) {
      case 0:
        std::fill(pels.begin(), pels.end(), Colour());
        return;
      case 1:
        std::fill(pels.begin(), pels.end(), os2win::kUnpainted);
        return;
    }
    std::fill(pels.begin(), pels.end(), Below(2) ? Colour() : os2win::kUnpainted);
    for (int patches = Below(5); patches > 0; --patches) {
      LONG x0 = Below(w.cx + 1), y0 = Below(w.cy + 1);
      LONG x1 = x0 + Below(w.cx - x0 + 1), y1 = y0 + Below(w.cy - y0 + 1);
      std::uint32_t pel = Below(3) ? Colour() : os2win::kUnpainted;
      for (LONG y = y0; y < y1; ++y) std::fill(&pels[y * w.cx + x0], &pels[y * w.cx + x1], pel);
    }
    for (int dots = Below(4); dots > 0; --dots) pels[Below(pels.size())] = os2win::kUnpainted;
  }
  std::uint32_t Colour() { return random_() & 0xFFFFFF; }
  void Grow(Window *parent, int depth) {
    if (depth == 0) return;
    for (int n = Below(5); n > 0; --n) {
      LONG cx = Below(parent->cx + 8), cy = Below(parent->cy + 8);
      LONG x = static_cast<LONG>(Below(parent->cx + 12)) - 6 - (Below(4) == 0 ? cx : 0);
      LONG y = static_cast<LONG>(Below(parent->cy + 12)) - 6 - (Below(4) == 0 ? cy : 0);
      if (Below(5) == 0) x = 0, y = 0, cx = parent->cx, cy = parent->cy;  // a client area
      Window *child = Make(x, y, cx, cy);
      child->parent = parent;
      parent->children.push_back(child);  // front first: the newest lies behind
      Grow(child, depth - 1);
    }
  }

  std::mt19937 random_;
  std::deque<Window> windows_;
  Window *top_ = nullptr;
};

// Composes rect of the tree's top-level window into a picture of garbage, and checks it
// against the reference inside rect and against the garbage outside it.
void ExpectComposed(const Tree &tree, const std::vector<std::uint32_t> &reference, const RECTL &rect,
                    bool shared, LONG pad, std::uint32_t seed) {
  const Window &top = tree.top();
  LONG stride = top.cx + pad;
  std::vector<std::uint32_t> out(static_cast<std::size_t>(stride) * top.cy + 16, kGarbage);
  os2win::ComposeTopLevel({out.data() + pad % 4, top.cx, top.cy, stride, shared}, &top, rect);
  for (LONG y = 0; y < top.cy; ++y)  // PM's y, counted from the bottom row
    for (LONG x = 0; x < top.cx; ++x) {
      bool inside = x >= rect.xLeft && x < rect.xRight && y >= rect.yBottom && y < rect.yTop;
      std::size_t row = static_cast<std::size_t>(top.cy - 1 - y);
      std::uint32_t want = inside ? reference[row * top.cx + x] : kGarbage;
      std::uint32_t got = out[pad % 4 + row * stride + x];
      if (got != want) {
        ADD_FAILURE() << "seed " << seed << (shared ? " shared" : " plain") << ", rect " << rect.xLeft << ","
                      << rect.yBottom << "-" << rect.xRight << "," << rect.yTop << ": pel (" << x << ", " << y
                      << ") is " << std::hex << got << ", the reference " << want;
        return;
      }
    }
}

TEST(Compositor, RandomWindowTreesComposeAsTheReferenceDoes) {
  for (std::uint32_t seed = 1; seed <= 1500; ++seed) {
    Tree tree(seed);
    const Window &top = tree.top();
    std::vector<std::uint32_t> reference = compose_reference::Compose(top);
    RECTL whole{0, 0, top.cx, top.cy};
    LONG x0 = tree.Below(top.cx), y0 = tree.Below(top.cy);
    RECTL part{x0, y0, x0 + 1 + static_cast<LONG>(tree.Below(top.cx - x0)),
               y0 + 1 + static_cast<LONG>(tree.Below(top.cy - y0))};
    for (bool shared : {false, true}) {
      LONG pad = shared ? static_cast<LONG>(tree.Below(20)) : 0;
      ExpectComposed(tree, reference, whole, shared, pad, seed);
      ExpectComposed(tree, reference, part, shared, pad, seed);
    }
    if (HasFailure()) return;
  }
}

}  // namespace
