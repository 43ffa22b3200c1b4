// The update regions and painting of windows; their composition into the top-level
// picture is the compositor's (compositor.h).
#pragma once

#include <cstdint>

#include "pmwin/compositor.h"
#include "pmwin/window_record.h"

namespace os2win {

// Marks rect (window coordinates) of w's picture unpainted.
void Unpaint(Window *w, const RECTL &rect);

// Adds rect (window coordinates) to the update region of w and, when children is set, of
// its children; windows of synchronous-paint classes that are showing paint at once.
void Invalidate(Window *w, const RECTL &rect, bool children);

// The first showing window that needs a WM_PAINT, parents before children, or nullptr;
// within a window, that window or the first of its descendants.
Window *NextWindowToPaint(Window *within = nullptr);
// Empties the update region.
void Validate(Window *w);
// Sends WM_PAINT to w, and validates what its procedure left unpainted.
void PaintNow(Window *w);

// Ends every presentation space still open on the window's picture, as the window is
// destroyed: from then on each handle is invalid and every call on it fails.
void EndSpacesOf(HWND hwnd);

// Resizes a picture to w x h, keeping the pels that stay, anchored at the bottom left;
// new pels take fill.
void ResizeKeepingBottomLeft(os2gpi::PixelBuffer &picture, int w, int h, std::uint32_t fill);

}  // namespace os2win
