// WC_SCROLLBAR: a vertical bar of two arrows, a track and a slider (the thumb) whose size
// shows the visible part of the whole. It tells its owner with WM_VSCROLL (mp1 its id,
// mp2 the position and an SB_ code) and moves only when told (SBM_SETPOS), except that
// the thumb follows the pointer while it is dragged.
#pragma once

#include "os2.h"
#include "pmwin/window_record.h"

namespace os2win {

struct ScrollBarState : ControlState {
  SHORT pos = 0, first = 0, last = 0;
  USHORT visible = 0, total = 0;  // SBM_SETTHUMBSIZE; 0 total: a thumb of a standard size
  bool dragging = false;
  LONG grab = 0;    // pels from the thumb's top to the pointer when the drag began
  int pressed = 0;  // the part held down (ScrollPart), for drawing it pressed
};

enum ScrollPart { kPartNone, kPartLineUp, kPartLineDown, kPartPageUp, kPartPageDown, kPartThumb };

// The bar's width, and the parts of a bar of the given height, window coordinates.
constexpr LONG kScrollBarWidth = 14;
struct ScrollGeometry {
  RECTL up, down, track, thumb;
};
ScrollGeometry GeometryOf(const RECTL &rect, const ScrollBarState &s);

void PaintScrollBar(HWND hwnd, const ScrollBarState &s);

}  // namespace os2win
