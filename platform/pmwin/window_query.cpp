// Window relations, visibility, enabling, subclassing and window words.
#include <cstring>

#include "pmwin/paint.h"
#include "pmwin/window_tree.h"

using namespace os2win;

PFNWP WinSubclassWindow(HWND hwnd, PFNWP pfnwp) {
  Window *w = Find(hwnd);
  if (w == nullptr || pfnwp == nullptr) return nullptr;
  PFNWP previous = w->proc;
  w->proc = pfnwp;
  return previous;
}

HWND WinWindowFromID(HWND hwndParent, ULONG id) {
  Window *parent = FindOrDesktop(hwndParent);
  if (parent == nullptr) return NULLHANDLE;
  for (Window *child : parent->children)
    if (child->id == id) return child->hwnd;
  return NULLHANDLE;
}

HWND WinQueryWindow(HWND hwnd, LONG cmd) {
  Window *w = FindOrDesktop(hwnd);
  if (w == nullptr) return NULLHANDLE;
  const auto &children = w->children;
  auto siblings = [&]() -> const std::vector<Window *> * {
    return w->parent ? &w->parent->children : nullptr;
  };
  switch (cmd) {
    case QW_PARENT:
      return w->parent ? w->parent->hwnd : NULLHANDLE;
    case QW_OWNER:
      return w->owner;
    case QW_TOP:
      return children.empty() ? NULLHANDLE : children.front()->hwnd;
    case QW_BOTTOM:
      return children.empty() ? NULLHANDLE : children.back()->hwnd;
    case QW_NEXT:
    case QW_PREV: {
      const auto *list = siblings();
      if (list == nullptr) return NULLHANDLE;
      auto it = std::find(list->begin(), list->end(), w);
      if (cmd == QW_NEXT) return (it + 1) < list->end() ? (*(it + 1))->hwnd : NULLHANDLE;
      return it != list->begin() ? (*(it - 1))->hwnd : NULLHANDLE;
    }
  }
  return NULLHANDLE;
}

BOOL WinIsWindow(HAB hab, HWND hwnd) {
  Window *w = FindOrDesktop(hwnd);
  return w != nullptr && !w->dying;
}

BOOL WinShowWindow(HWND hwnd, BOOL fShow) {
  Session *s = MainSession();
  Window *w = Find(hwnd);
  if (s == nullptr || w == nullptr) return FALSE;
  bool show = fShow != FALSE;
  if (show == ((w->style & WS_VISIBLE) != 0)) return TRUE;
  if (show)
    w->style |= WS_VISIBLE;
  else
    w->style &= ~WS_VISIBLE;
  Send(w, WM_SHOW, MPFROMSHORT(show), MPVOID);
  if (Find(hwnd) == nullptr) return TRUE;
  if (IsTopLevel(w)) s->driver->ShowSurface(w->surface, show);
  if (!show && IsTopLevel(w)) PassActivationOn(w);
  if (Find(hwnd) == nullptr) return TRUE;
  if (show) {
    Invalidate(w, WindowRect(w), true);
  } else if (!IsTopLevel(w)) {
    Recompose(w->parent, {w->x, w->y, w->x + w->cx, w->y + w->cy});
  }
  return TRUE;
}

BOOL WinIsWindowVisible(HWND hwnd) {
  Window *w = FindOrDesktop(hwnd);
  return w != nullptr && IsShowing(w);
}

BOOL WinEnableWindow(HWND hwnd, BOOL fEnable) {
  Window *w = Find(hwnd);
  if (w == nullptr) return FALSE;
  bool enable = fEnable != FALSE;
  if (enable == !(w->style & WS_DISABLED)) return TRUE;
  if (enable)
    w->style &= ~WS_DISABLED;
  else
    w->style |= WS_DISABLED;
  Send(w, WM_ENABLE, MPFROMSHORT(enable), MPVOID);
  return TRUE;
}

BOOL WinIsWindowEnabled(HWND hwnd) {
  Window *w = Find(hwnd);
  return w != nullptr && !(w->style & WS_DISABLED);
}

// ---- Window words ----------------------------------------------------------------------
namespace {
template <typename T>
bool WordAt(HWND hwnd, LONG index, T **place) {
  Window *w = Find(hwnd);
  if (w == nullptr || index < 0 || static_cast<std::size_t>(index) + sizeof(T) > w->words.size())
    return false;
  *place = reinterpret_cast<T *>(w->words.data() + index);
  return true;
}
}  // namespace

PVOID WinQueryWindowPtr(HWND hwnd, LONG index) {
  PVOID *place;
  if (!WordAt(hwnd, index, &place)) return nullptr;
  PVOID p;
  std::memcpy(&p, place, sizeof p);
  return p;
}

BOOL WinSetWindowPtr(HWND hwnd, LONG index, PVOID p) {
  PVOID *place;
  if (!WordAt(hwnd, index, &place)) return FALSE;
  std::memcpy(place, &p, sizeof p);
  return TRUE;
}

ULONG WinQueryWindowULong(HWND hwnd, LONG index) {
  Window *w = Find(hwnd);
  if (w == nullptr) return 0;
  if (index == QWL_STYLE) return w->style;
  if (index == QWS_ID) return w->id;
  ULONG *place;
  if (!WordAt(hwnd, index, &place)) return 0;
  ULONG value;
  std::memcpy(&value, place, sizeof value);
  return value;
}

BOOL WinSetWindowULong(HWND hwnd, LONG index, ULONG ul) {
  Window *w = Find(hwnd);
  if (w == nullptr) return FALSE;
  if (index == QWL_STYLE) {
    w->style = ul;
    return TRUE;
  }
  if (index == QWS_ID) {
    w->id = ul;
    return TRUE;
  }
  ULONG *place;
  if (!WordAt(hwnd, index, &place)) return FALSE;
  std::memcpy(place, &ul, sizeof ul);
  return TRUE;
}
