// Window words: the program's own bytes of a window (the class's window data), and the
// style and id that QWL_STYLE and QWS_ID reach through the same calls.
#include <cstring>

#include "pmwin/window_tree.h"

using namespace os2win;

namespace {
// Reads and writes values inside a window's words at a byte index, with WordAt as the bounds check
// shared by the calls. An unknown handle, a negative index or a value that would run past the end
// fails, giving null, 0 or FALSE: with 8 bytes of words and a 4-byte ULONG, index 4 is the last
// that fits.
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
  // The index may be any byte offset, so the value is copied rather than read through a pointer
  // that may be misaligned.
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
    // Only the stored bits change here: no message is sent and nothing is repainted, unlike
    // WinShowWindow and WinEnableWindow.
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
