// Pop-up windows: top-level windows that open over the others for a moment (a pop-up
// menu, a combination box's drop-down list). The window manager leaves them alone, they
// never become the active window (the window they belong to keeps its title and focus),
// and they are kept on the screen. While one takes the keyboard, keys go to it instead of
// the focus window.
#pragma once

#include "os2.h"

namespace os2win {

// Makes a top-level window a pop-up; call before it is first shown. FALSE for a window
// that is not top-level.
BOOL MakePopup(HWND hwnd);

// Shows the pop-up in front of every other window at (x, y, cx, cy) of the screen
// (bottom-left origin), moved as little as it takes to keep it whole on the screen.
BOOL ShowPopup(HWND hwnd, LONG x, LONG y, LONG cx, LONG cy);

// Keys go to hwnd (NULLHANDLE: to the focus window again) without a change of focus.
void SetKeyCapture(HWND hwnd);
HWND QueryKeyCapture();

}  // namespace os2win
