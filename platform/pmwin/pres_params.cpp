// Presentation parameters: attributes (colours, the font) that a window carries by id, and
// that its children inherit unless they set their own.
#include <cstring>

#include "pmwin/colors.h"
#include "pmwin/window_tree.h"

using namespace os2win;

namespace {

void Notify(Window *w, ULONG id, bool own) {
  HWND hwnd = w->hwnd;
  // Children that carry their own value of id see no change.
  if (!own && w->presParams.contains(id)) return;
  Send(w, WM_PRESPARAMCHANGED, MPFROMLONG(id), MPVOID);
  if (Find(hwnd) == nullptr) return;
  for (Window *child : std::vector<Window *>(w->children)) Notify(child, id, false);
}

// The attributes that hold a colour index rather than an RGB value.
bool IsIndexAttribute(ULONG id) {
  switch (id) {
    case PP_FOREGROUNDCOLORINDEX:
    case PP_BACKGROUNDCOLORINDEX:
    case PP_HILITEFOREGROUNDCOLORINDEX:
    case PP_HILITEBACKGROUNDCOLORINDEX:
    case PP_BORDERCOLORINDEX:
      return true;
  }
  return false;
}

}  // namespace

BOOL WinSetPresParam(HWND hwnd, ULONG id, ULONG cbParam, PVOID pbParam) {
  Window *w = Find(hwnd);
  if (w == nullptr || id == 0 || (pbParam == nullptr && cbParam != 0)) return FALSE;
  const BYTE *bytes = static_cast<const BYTE *>(pbParam);
  w->presParams[id].assign(bytes, bytes + cbParam);
  Notify(w, id, true);
  return TRUE;
}

BOOL WinRemovePresParam(HWND hwnd, ULONG id) {
  Window *w = Find(hwnd);
  if (w == nullptr || w->presParams.erase(id) == 0) return FALSE;
  Notify(w, id, true);
  return TRUE;
}

ULONG WinQueryPresParam(HWND hwnd, ULONG id1, ULONG id2, PULONG pulId, ULONG cbBuf, PVOID pbBuf, ULONG fs) {
  Window *w = Find(hwnd);
  if (w == nullptr || (fs & ~QPF_VALIDFLAGS) != 0) return 0;
  for (; w != nullptr && w->hwnd != HWND_DESKTOP; w = (fs & QPF_NOINHERIT) ? nullptr : w->parent) {
    for (ULONG id : {id1, id2}) {
      if (id == 0) continue;
      auto it = w->presParams.find(id);
      if (it == w->presParams.end()) continue;
      std::vector<BYTE> value = it->second;
      // QPF_IDnCOLORINDEX asks for an index attribute found under that id to come back as
      // RGB; an RGB attribute comes back as it is.
      bool convert = (id == id1 && (fs & QPF_ID1COLORINDEX)) || (id == id2 && (fs & QPF_ID2COLORINDEX));
      if (convert && IsIndexAttribute(id)) {
        // An index comes back as its RGB value; on a true-colour display every RGB value
        // is already a pure colour, so QPF_PURERGBCOLOR changes nothing more.
        LONG index, rgb;
        if (value.size() < sizeof index) continue;
        std::memcpy(&index, value.data(), sizeof index);
        if (!ColorIndexToRgb(index, &rgb)) continue;
        value.assign(reinterpret_cast<BYTE *>(&rgb), reinterpret_cast<BYTE *>(&rgb) + sizeof rgb);
      }
      ULONG copied = static_cast<ULONG>(std::min<std::size_t>(value.size(), cbBuf));
      if (copied > 0 && pbBuf == nullptr) return 0;
      if (copied > 0) std::memcpy(pbBuf, value.data(), copied);
      if (pulId != nullptr) *pulId = id;
      return copied;
    }
  }
  return 0;
}
