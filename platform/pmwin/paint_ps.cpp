// Presentation spaces for painting: WinBeginPaint gives one clipped to the update
// rectangle on the window's own picture; WinEndPaint shows what was changed.
#include <cstdlib>
#include <unordered_map>

#include "pmwin/paint.h"
#include "pmwin/window_tree.h"

using namespace os2win;

namespace {

struct WindowPS {
  HWND hwnd;
  RECTL drawn;  // what the PS may have changed, window coordinates
};

// Main thread only, like the windows.
std::unordered_map<HPS, WindowPS> &OpenSpaces() {
  static std::unordered_map<HPS, WindowPS> spaces;
  return spaces;
}

// A font presentation parameter ("8.Helv": points, a dot, the face), the window's own or
// inherited, is the font the window's PS draws with until the procedure selects another.
void SelectWindowFont(HWND hwnd, HPS hps) {
  char value[FACESIZE + 8] = {};
  if (WinQueryPresParam(hwnd, PP_FONTNAMESIZE, 0, nullptr, sizeof value - 1, value, 0) == 0) return;
  char *dot = nullptr;
  long points = std::strtol(value, &dot, 10);
  if (dot == value || *dot != '.' || points <= 0 || points > 720) return;
  os2gpi::SetDefaultFontByName(hps, dot + 1, static_cast<LONG>(points));
}

// A PS on the window's picture that tells where it changed it, so that only that is
// composed again. A paint's PS owes the picture the unpainted mark over the update
// rectangle, which a first drawing that covers all of it spares.
HPS OpenSpace(Window *w, const RECTL &clip, bool unpaint) {
  HPS hps = os2gpi::CreateWindowPS(&w->content, 0, 0, clip);
  if (hps == NULLHANDLE) return hps;
  os2gpi::TrackChanges(hps);
  if (unpaint && w->content.width == w->cx && w->content.height == w->cy && !IsEmpty(clip))
    os2gpi::OweFill(hps, clip, kUnpainted);
  OpenSpaces()[hps] = {w->hwnd, clip};
  SelectWindowFont(w->hwnd, hps);
  return hps;
}

BOOL CloseSpace(HPS hps) {
  auto it = OpenSpaces().find(hps);
  if (it == OpenSpaces().end()) return FALSE;
  WindowPS space = it->second;
  OpenSpaces().erase(it);
  os2gpi::ChangedRects changes;
  bool told = os2gpi::TakeChanges(hps, &changes);
  os2gpi::DestroyWindowPS(hps);
  Window *w = Find(space.hwnd);
  if (w == nullptr || IsEmpty(space.drawn)) return TRUE;
  if (!told) {
    Recompose(w, space.drawn);
    return TRUE;
  }
  for (int i = 0; i < changes.count; ++i) {
    RECTL r = Intersect(changes.rects[i], space.drawn);
    if (IsEmpty(r)) continue;
    Recompose(w, r);
    if (Find(space.hwnd) == nullptr) break;
  }
  return TRUE;
}

}  // namespace

namespace os2win {

void EndSpacesOf(HWND hwnd) {
  auto &spaces = OpenSpaces();
  for (auto it = spaces.begin(); it != spaces.end();) {
    if (it->second.hwnd != hwnd) {
      ++it;
      continue;
    }
    os2gpi::DestroyWindowPS(it->first);
    it = spaces.erase(it);
  }
}

}  // namespace os2win

HPS WinBeginPaint(HWND hwnd, HPS hps, PRECTL prclPaint) {
  // A PS of the caller's cannot be re-aimed at the window's picture; the window always
  // paints through one of its own, which WinEndPaint releases.
  Window *w = Find(hwnd);
  if (w == nullptr) return NULLHANDLE;
  RECTL clip = w->hasUpdate ? Intersect(w->update, WindowRect(w)) : RECTL{0, 0, 0, 0};
  Validate(w);
  if (w->painting) w->beganPaint = true;
  if (prclPaint != nullptr) *prclPaint = clip;
  HPS space = OpenSpace(w, clip, true);
  if (space == NULLHANDLE) Unpaint(w, clip);
  return space;
}

BOOL WinEndPaint(HPS hps) { return CloseSpace(hps); }

HPS WinGetPS(HWND hwnd) {
  Window *w = Find(hwnd);
  if (w == nullptr) return NULLHANDLE;
  return OpenSpace(w, WindowRect(w), false);
}

BOOL WinReleasePS(HPS hps) { return CloseSpace(hps); }
