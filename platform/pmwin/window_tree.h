// Operations on the window tree that several parts of the window manager share.
#pragma once

#include "pmwin/window_record.h"

namespace os2win {

// Calls the window's procedure; 0 for a window that is gone.
MRESULT Send(Window *w, ULONG msg, MPARAM mp1, MPARAM mp2);

void DestroyAllWindows();

bool IsDescendant(const Window *w, const Window *ancestor);  // w itself counts

// Moves the top-level window to the front and makes it the active window.
void Activate(Window *topLevel);
// The window manager gave a top-level window the keyboard focus: it becomes the active
// window (or, while a modal window it owns disables it, that window does).
void FollowFocusIn(Window *topLevel);
// The window manager took the focus from every window of ours: the active window is
// deactivated and no window has the focus.
void FollowFocusOut();
// A top-level window hidden while it is active hands the activation on: to its owner, else
// to the front window of the others that is shown and enabled; with none, it stays
// active, as a dismissed dialog does.
void PassActivationOn(Window *hidden);

// Rectangle helpers: bottom-left inclusive, top-right exclusive.
bool IsEmpty(const RECTL &r);
RECTL Intersect(const RECTL &a, const RECTL &b);
RECTL Union(const RECTL &a, const RECTL &b);
RECTL Offset(const RECTL &r, LONG dx, LONG dy);
inline RECTL WindowRect(const Window *w) { return {0, 0, w->cx, w->cy}; }

// A LONG of a wider sum, held at the ends of a LONG's range.
LONG SaturateLong(long long v);

// Window places within the 16 bits the API's types give them: a position from -32768 to
// 32767, a size from 0 to 32767.
LONG ClampPosition(LONG v);
LONG ClampSize(LONG v);
// Whether a window of cx x cy pels is far beyond anything the screen shows (over four times
// its width or height): its picture is refused rather than allocated.
bool IsPictureTooLarge(LONG cx, LONG cy);

}  // namespace os2win
