// The update regions, painting and composition of windows into their top-level picture.
#pragma once

#include "pmwin/window_record.h"

namespace os2win {

// Adds rect (window coordinates) to the update region of w and, when children is set, of
// its children; windows of synchronous-paint classes that are showing paint at once.
void Invalidate(Window *w, const RECTL &rect, bool children);

// The first showing window that needs a WM_PAINT, parents before children, or nullptr.
Window *NextWindowToPaint();
// Empties the update region.
void Validate(Window *w);
// Sends WM_PAINT to w, and validates what its procedure left unpainted.
void PaintNow(Window *w);

// Recomposes rect of w (window coordinates) from the pictures of w, its children and what
// lies under it, into its top-level picture, and presents it.
void Recompose(Window *w, const RECTL &rect);
// Presents rect of a top-level picture again, top-left origin (an expose).
void Represent(Window *topLevel, const os2drv::Rect &rect);

// Resizes a picture to w x h, keeping the pels that stay, anchored at the bottom left;
// new pels take fill.
void ResizePicture(os2gpi::PixelBuffer &picture, int w, int h, std::uint32_t fill);

}  // namespace os2win
