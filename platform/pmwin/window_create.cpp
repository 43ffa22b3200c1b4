// Window classes, and creating and destroying windows.
#include <cstdio>
#include <cstring>

#include "pmwin/paint.h"
#include "pmwin/window_tree.h"

using namespace os2win;

namespace {

// A class named by a small number ("#3") instead of a string, as the platform allows.
std::string ClassName(PCSZ name) {
  // A value below 0x10000 is the class number itself and is never read as a pointer, so 3 gives
  // "#3". Null would give "#0", which is why both callers refuse it beforehand.
  auto value = reinterpret_cast<std::uintptr_t>(name);
  if (value < 0x10000) return "#" + std::to_string(value & 0xFFFF);
  return name;
}

// The children list runs front to back, so the window goes right after behind. HWND_TOP, or a
// handle that is not among the siblings, puts it at the front.
void InsertInZOrder(Window *parent, Window *w, HWND behind) {
  auto &siblings = parent->children;
  if (behind == HWND_BOTTOM) {
    siblings.push_back(w);
    return;
  }
  if (behind != HWND_TOP) {
    for (auto it = siblings.begin(); it != siblings.end(); ++it)
      if ((*it)->hwnd == behind) {
        siblings.insert(it + 1, w);
        return;
      }
  }
  siblings.insert(siblings.begin(), w);
}

// Records lie packed one after another: id, byte count, then that many bytes. A value of odd
// length can leave the next record unaligned, hence the memcpy reads. A repeated id keeps its last
// value.
void ReadPresParams(Window *w, const PRESPARAMS *pp) {
  if (pp == nullptr) return;
  const BYTE *p = reinterpret_cast<const BYTE *>(pp->aparam);
  const BYTE *end = p + pp->cb;
  constexpr std::size_t header = offsetof(PARAM, ab);
  while (static_cast<std::size_t>(end - p) >= header) {
    ULONG id, cb;
    std::memcpy(&id, p, sizeof id);
    std::memcpy(&cb, p + sizeof id, sizeof cb);
    // The loop condition has shown that at least header bytes remain, so the subtraction cannot
    // wrap, and comparing this way avoids a sum that a huge cb could overflow.
    if (cb > static_cast<std::size_t>(end - p) - header) break;  // a truncated record ends the list
    w->presParams[id].assign(p + header, p + header + cb);
    p += header + cb;
  }
}

void CreateSurface(Session *s, Window *w) {
  os2drv::SurfaceDesc desc;
  desc.x = w->x;
  // The driver counts y downwards from the top of the screen to the surface's top edge. On a
  // desktop 768 high, a window at y 100 with height 200 gets 768 - 300 = 468.
  desc.y = s->desktop.cy - (w->y + w->cy);
  desc.width = w->cx;
  desc.height = w->cy;
  desc.title = w->text.c_str();
  desc.className = "";
  w->surface = s->driver->CreateSurface(desc);
  ResizeKeepingBottomLeft(w->composed, w->cx, w->cy, 0);
}

// Removes what the session, the parent, the driver and the post queue hold of the window.
// DestroyTree calls it once the children are gone, and erases the record from s->windows
// afterwards.
void Unlink(Session *s, Window *w) {
  if (s->focus == w->hwnd) s->focus = NULLHANDLE;
  if (s->keyCapture == w->hwnd) s->keyCapture = NULLHANDLE;
  if (s->contextClick.target == w->hwnd) s->contextClick.target = NULLHANDLE;
  if (s->active == w->hwnd) s->active = NULLHANDLE;
  if (s->capture == w->hwnd) {
    s->capture = NULLHANDLE;
    s->implicitCapture = false;
    s->driver->UngrabPointer();
  }
  if (w->parent != nullptr) std::erase(w->parent->children, w);
  EndSpacesOf(w->hwnd);
  if (w->surface != 0) s->driver->DestroySurface(w->surface);
  w->surface = 0;
  Posts().RemoveWindow(w->hwnd);
  w->destroyed = true;
}

// A WM_DESTROY may destroy other windows, the parent included, which comes back here for
// this window: it gets one WM_DESTROY, and the record stays until this call is done.
void DestroyTree(Session *s, Window *w) {
  auto found = s->windows.find(w->hwnd);
  if (found == s->windows.end()) return;
  std::shared_ptr<Window> hold = found->second;
  // The window gets WM_DESTROY while its children still exist; they are destroyed after it. The
  // flag is set before the send, because the handler may come back here for the same window.
  if (!w->dying) {
    w->dying = true;
    Send(w, WM_DESTROY, MPVOID, MPVOID);
  }
  while (!w->children.empty()) DestroyTree(s, w->children.front());
  // A nested call may already have unlinked this window and erased its record, which then lives on
  // only through hold.
  if (w->destroyed) return;
  Unlink(s, w);
  s->windows.erase(w->hwnd);
}

}  // namespace

BOOL WinRegisterClass(HAB hab, PCSZ pszClassName, PFNWP pfnWndProc, ULONG flStyle, ULONG cbWindowData) {
  Session *s = MainSession();
  if (s == nullptr || hab != s->hab || pszClassName == nullptr || pfnWndProc == nullptr) return FALSE;
  std::string name = ClassName(pszClassName);
  if (name.empty()) return FALSE;
  // Registering a class again replaces it; windows made before keep their procedure.
  WindowClass &cls = s->classes[name];
  // The class record is overwritten in place. Existing windows point to it through cls and so see
  // the new style from then on, while proc was copied into them at creation.
  cls = {name, pfnWndProc, flStyle, cbWindowData};
  return TRUE;
}

// The window is fully linked in before WM_CREATE is sent, and is shown only after that message has
// been accepted. Returns NULLHANDLE if a handler refused the window or destroyed it on the way.
HWND WinCreateWindow(HWND hwndParent, PCSZ pszClass, PCSZ pszName, ULONG flStyle, LONG x, LONG y, LONG cx,
                     LONG cy, HWND hwndOwner, HWND hwndInsertBehind, ULONG id, PVOID pCtlData,
                     PVOID pPresParams) {
  Session *s = MainSession();
  if (s == nullptr || s->hmq == NULLHANDLE || pszClass == nullptr) return NULLHANDLE;
  Window *parent = FindOrDesktop(hwndParent);
  if (parent == nullptr) return NULLHANDLE;
  auto cls = s->classes.find(ClassName(pszClass));
  if (cls == s->classes.end()) return NULLHANDLE;
  if (hwndOwner != NULLHANDLE && hwndOwner != HWND_DESKTOP && Find(hwndOwner) == nullptr) return NULLHANDLE;
  x = ClampPosition(x), y = ClampPosition(y), cx = ClampSize(cx), cy = ClampSize(cy);
  if (IsPictureTooLarge(cx, cy)) return NULLHANDLE;

  auto record = std::make_shared<Window>();
  Window *w = record.get();
  w->hwnd = s->nextHandle++;
  w->cls = &cls->second;
  w->proc = cls->second.proc;
  constexpr ULONG kClassStylesInWindow =
      CS_CLIPCHILDREN | CS_CLIPSIBLINGS | CS_PARENTCLIP | CS_SAVEBITS | CS_SYNCPAINT;
  // WS_VISIBLE is held back here; WinShowWindow shows the window at the end, once WM_CREATE has
  // run.
  w->style = (flStyle & ~WS_VISIBLE) | (cls->second.style & kClassStylesInWindow);
  w->id = id;
  w->parent = parent;
  w->owner = hwndOwner == HWND_DESKTOP ? NULLHANDLE : hwndOwner;
  w->x = x;
  w->y = y;
  w->cx = cx;
  w->cy = cy;
  w->text = pszName ? pszName : "";
  w->words.assign(cls->second.cbWindowData, 0);
  if (const ControlKind *kind = cls->second.kind) {
    w->control = kind->make();
    w->controlKind = kind;
  }
  ReadPresParams(w, static_cast<const PRESPARAMS *>(pPresParams));
  ResizeKeepingBottomLeft(w->content, w->cx, w->cy, kUnpainted);

  // From here to AddWindow the handle becomes valid for lookup, z-order and posting, so the
  // WM_CREATE handler can already create children in the window or post to it.
  s->windows[w->hwnd] = record;
  InsertInZOrder(parent, w, hwndInsertBehind);
  if (IsTopLevel(w)) CreateSurface(s, w);
  Posts().AddWindow(w->hwnd);

  std::string className = cls->second.name;
  CREATESTRUCT create{
      pPresParams, pCtlData, id,      hwndInsertBehind,         w->owner,         w->cy,     w->cx,
      y,           x,        flStyle, const_cast<PSZ>(pszName), className.data(), hwndParent};
  // A nonzero answer refuses the window. If the handler has destroyed it already, record still
  // keeps w alive, and DestroyTree finds no entry and returns.
  if (Send(w, WM_CREATE, MPFROMP(pCtlData), MPFROMP(&create)) != 0) {
    DestroyTree(s, w);
    return NULLHANDLE;
  }
  HWND hwnd = w->hwnd;
  // A handler may have destroyed the window and still returned 0, so the handle is looked up again
  // before showing, and once more before it is returned.
  if ((flStyle & WS_VISIBLE) && Find(hwnd) != nullptr) WinShowWindow(hwnd, TRUE);
  return Find(hwnd) != nullptr ? hwnd : NULLHANDLE;
}

BOOL WinDestroyWindow(HWND hwnd) {
  Session *s = MainSession();
  Window *w = Find(hwnd);
  if (s == nullptr || w == nullptr || w->dying) return FALSE;
  HWND parent = w->parent != nullptr ? w->parent->hwnd : NULLHANDLE;  // a WM_DESTROY may destroy it
  // Place and visibility are read now because the record may be gone after DestroyTree. A
  // top-level window has its own surface, so only a child leaves a hole in its parent's picture.
  RECTL place{w->x, w->y, w->x + w->cx, w->y + w->cy};
  bool wasShowing = IsShowing(w) && !IsTopLevel(w);
  DestroyTree(s, w);
  // What the window covered shows again.
  if (wasShowing)
    if (Window *p = Find(parent)) Recompose(p, place);
  return TRUE;
}

namespace os2win {

// Takes the front window afresh each time, since a WM_DESTROY handler may remove other top-level
// windows and leave an iterator over the list invalid.
void DestroyAllWindows() {
  Session *s = MainSession();
  if (s == nullptr) return;
  while (!s->desktop.children.empty()) DestroyTree(s, s->desktop.children.front());
}

}  // namespace os2win
