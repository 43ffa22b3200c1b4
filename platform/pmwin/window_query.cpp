// Window relations and subclassing.
#include <algorithm>

#include "pmwin/window_tree.h"

using namespace os2win;

// Answers questions about windows by resolving each handle through Find or FindOrDesktop and
// reading the record's parent pointer, owner handle and children, which are kept front first.
// Subclassing swaps the procedure that Send calls and returns the previous one, which the caller
// needs to pass messages on; an unknown handle or a null procedure changes nothing and gives null.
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
      // Siblings are the parent's children, so the desktop, which has no parent, has neither a
      // next nor a previous window.
      const auto *list = siblings();
      if (list == nullptr) return NULLHANDLE;
      auto it = std::find(list->begin(), list->end(), w);
      if (cmd == QW_NEXT) return (it + 1) < list->end() ? (*(it + 1))->hwnd : NULLHANDLE;
      return it != list->begin() ? (*(it - 1))->hwnd : NULLHANDLE;
    }
  }
  return NULLHANDLE;
}

// A window whose WM_DESTROY has been sent can still be found by its handle but no longer counts as
// a window.
BOOL WinIsWindow(HAB hab, HWND hwnd) {
  Window *w = FindOrDesktop(hwnd);
  return w != nullptr && !w->dying;
}
