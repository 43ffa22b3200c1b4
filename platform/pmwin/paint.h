// The update regions, painting and composition of windows into their top-level picture.
#pragma once

#include <cstdint>

#include "pmwin/window_record.h"

namespace os2win {

// Composition, the rule for control writers: what a window paints covers what lies under
// it; what it leaves unpainted shows its parent and its lower siblings, as on PM's shared
// screen. WinBeginPaint makes the rectangle it returns unpainted again, so a group box or
// a label without background simply draws what it wants and nothing else. A window that
// wants an opaque background fills it. Pels a top-level window leaves unpainted show
// white. (WinGetPS draws over the last picture and unpaints nothing.)
//
// An unpainted pel of a window's picture holds kUnpainted: a value with the top byte set,
// which nothing the rasteriser draws can produce, and whose colour bits read as white to
// anything that reads the picture back (a blit from the window, an XOR).
constexpr std::uint32_t kUnpainted = 0xFFFFFFFFu;
constexpr std::uint32_t kUnpaintedTopLevel = 0xFFFFFFu;  // what such a pel shows in a top-level window
inline bool IsUnpainted(std::uint32_t pel) { return (pel >> 24) != 0; }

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

// Recomposes rect of w (window coordinates) from the pictures of w, its children and what
// lies under it, into its top-level picture, and presents it.
void Recompose(Window *w, const RECTL &rect);
// Presents rect of a top-level picture again, top-left origin (an expose).
void Represent(Window *topLevel, const os2drv::Rect &rect);

// Resizes a picture to w x h, keeping the pels that stay, anchored at the bottom left;
// new pels take fill.
void ResizePicture(os2gpi::PixelBuffer &picture, int w, int h, std::uint32_t fill);

}  // namespace os2win
