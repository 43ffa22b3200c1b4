// The window tree: looking windows up, walking it, and rectangle arithmetic.
#include <algorithm>
#include <limits>

#include "pmwin/window_tree.h"

namespace os2win {

// Resolves handles to window records, walks parent links, delivers messages and does the rectangle
// arithmetic that the rest of the window manager builds on. The lookups go through the session and
// give null where there is none, so callers test the result before using it. The walks climb from
// a window towards the desktop, and Send is the one place here that runs a window's procedure.
Window *Find(HWND hwnd) {
  Session *s = MainSession();
  if (s == nullptr) return nullptr;
  auto it = s->windows.find(hwnd);
  return it == s->windows.end() ? nullptr : it->second.get();
}

Window *FindOrDesktop(HWND hwnd) {
  Session *s = MainSession();
  if (s == nullptr) return nullptr;
  if (hwnd == HWND_DESKTOP) return &s->desktop;
  return Find(hwnd);
}

bool IsTopLevel(const Window *w) { return w->parent != nullptr && w->parent->hwnd == HWND_DESKTOP; }

// Gives null for the desktop itself and for a window whose chain of parents doesn't reach it.
Window *TopLevelOf(Window *w) {
  while (w != nullptr && w->parent != nullptr && !IsTopLevel(w)) w = w->parent;
  return w != nullptr && IsTopLevel(w) ? w : nullptr;
}

bool IsShowing(const Window *w) {
  for (; w != nullptr; w = w->parent)
    if (!(w->style & WS_VISIBLE)) return false;
  return true;
}

POINTL OffsetInTopLevel(const Window *w) {
  POINTL p{0, 0};
  // Stops before adding the top-level window's own position: a child at (10, 20) in a top-level
  // window at (100, 100) gives (10, 20) here and (110, 120) from ScreenOrigin.
  for (; w != nullptr && w->parent != nullptr && !IsTopLevel(w); w = w->parent) {
    p.x += w->x;
    p.y += w->y;
  }
  return p;
}

POINTL ScreenOrigin(const Window *w) {
  POINTL p{0, 0};
  for (; w != nullptr && w->hwnd != HWND_DESKTOP; w = w->parent) {
    p.x += w->x;
    p.y += w->y;
  }
  return p;
}

MRESULT Send(Window *w, ULONG msg, MPARAM mp1, MPARAM mp2) {
  Session *s = MainSession();
  if (s == nullptr || w == nullptr || w->destroyed || w->proc == nullptr) return 0;
  // Keep the record alive while its procedure runs, even if it destroys its window.
  auto keep = s->windows.find(w->hwnd);
  if (keep == s->windows.end()) return 0;
  // The shared pointer must be a copy: a reference into the map would die with the entry if the
  // procedure destroyed the window.
  std::shared_ptr<Window> hold = keep->second;
  return w->proc(w->hwnd, msg, mp1, mp2);
}

bool IsDescendant(const Window *w, const Window *ancestor) {
  for (; w != nullptr; w = w->parent)
    if (w == ancestor) return true;
  return false;
}

bool IsEmpty(const RECTL &r) { return r.xRight <= r.xLeft || r.yTop <= r.yBottom; }

RECTL Intersect(const RECTL &a, const RECTL &b) {
  RECTL r{std::max(a.xLeft, b.xLeft), std::max(a.yBottom, b.yBottom), std::min(a.xRight, b.xRight),
          std::min(a.yTop, b.yTop)};
  if (IsEmpty(r)) return {0, 0, 0, 0};
  return r;
}

// An empty rectangle adds nothing; without these tests, a {0, 0, 0, 0} would stretch the result to
// the origin.
RECTL Union(const RECTL &a, const RECTL &b) {
  if (IsEmpty(a)) return b;
  if (IsEmpty(b)) return a;
  return {std::min(a.xLeft, b.xLeft), std::min(a.yBottom, b.yBottom), std::max(a.xRight, b.xRight),
          std::max(a.yTop, b.yTop)};
}

RECTL Offset(const RECTL &r, LONG dx, LONG dy) {
  // The 0LL makes each sum a long long, so it can't overflow before SaturateLong clamps it.
  return {SaturateLong(0LL + r.xLeft + dx), SaturateLong(0LL + r.yBottom + dy),
          SaturateLong(0LL + r.xRight + dx), SaturateLong(0LL + r.yTop + dy)};
}

LONG SaturateLong(long long v) {
  return static_cast<LONG>(
      std::clamp<long long>(v, std::numeric_limits<LONG>::min(), std::numeric_limits<LONG>::max()));
}

LONG ClampPosition(LONG v) { return std::clamp<LONG>(v, -32768, 32767); }
LONG ClampSize(LONG v) { return std::clamp<LONG>(v, 0, 32767); }

bool IsPictureTooLarge(LONG cx, LONG cy) {
  constexpr LONG kScreens = 4;
  Session *s = MainSession();
  LONG screenCx = s != nullptr ? s->desktop.cx : 0, screenCy = s != nullptr ? s->desktop.cy : 0;
  // The floor of 1024 x 768 also serves when there is no session: the limits are then 4096 and
  // 3072, and a width of 4096 passes while 4097 is refused.
  return cx > kScreens * std::max<LONG>(screenCx, 1024) || cy > kScreens * std::max<LONG>(screenCy, 768);
}

}  // namespace os2win
