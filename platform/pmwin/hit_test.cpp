#include "pmwin/hit_test.h"
#include "pmwin/window_tree.h"

namespace os2win {

namespace {

bool Contains(const Window *w, LONG x, LONG y) {
  return x >= w->x && y >= w->y && x < w->x + w->cx && y < w->y + w->cy;
}

// Asks w (which contains the point, given in its coordinates) and the windows in it. A
// window procedure may destroy windows while it answers, so the children are walked by
// handle and every record is looked up again after each question.
Hit Ask(Window *w, LONG x, LONG y, bool *transparent) {
  HWND hwnd = w->hwnd;
  std::vector<HWND> children;
  for (const Window *child : w->children) children.push_back(child->hwnd);
  for (HWND h : children) {
    Window *child = Find(h);
    if (child == nullptr || child->parent != w || !(child->style & WS_VISIBLE) || !Contains(child, x, y))
      continue;
    bool passed = false;
    Hit hit = Ask(child, x - child->x, y - child->y, &passed);
    if (!passed) return hit;
    if (Find(hwnd) == nullptr) return {nullptr, HT_DISCARD};
  }
  auto code = static_cast<SHORT>(SHORT1FROMMR(Send(w, WM_HITTEST, MPFROM2SHORT(x, y), MPVOID)));
  *transparent = false;
  if (Find(hwnd) == nullptr) return {nullptr, HT_DISCARD};
  if (code == HT_TRANSPARENT) {
    *transparent = true;
    return {};
  }
  if (code == HT_DISCARD || code == HT_ERROR) return {nullptr, code};
  return {w, code};
}

}  // namespace

Hit HitTest(Window *top, LONG x, LONG y) {
  bool transparent = false;
  Hit hit = Ask(top, x, y, &transparent);
  // Nothing of ours lies beneath a transparent top-level window.
  if (transparent) return {nullptr, HT_DISCARD};
  return hit;
}

}  // namespace os2win
