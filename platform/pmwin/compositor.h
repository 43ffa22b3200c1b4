// Composition: how the pictures of a top-level window and of everything in it become the
// one picture its surface shows. Every window keeps the picture it last painted of itself
// (its content); a top-level picture is composed of its own and its descendants', back to
// front. So a parent's paint never costs a child a repaint, and a window that is uncovered
// or moved within its top-level window shows again without painting.
#pragma once

#include <cstdint>

#include "pmwin/window_record.h"

namespace os2win {

// The rule for control writers: what a window paints covers what lies under it; what it
// leaves unpainted shows its parent and its lower siblings, as on PM's shared screen.
// WinBeginPaint makes the rectangle it returns unpainted again, so a group box or a label
// without background simply draws what it wants and nothing else. A window that wants an
// opaque background fills it. Pels a top-level window leaves unpainted show white.
// (WinGetPS draws over the last picture and unpaints nothing.)
//
// An unpainted pel of a window's picture holds kUnpainted: a value with the top byte set,
// which nothing the rasteriser draws can produce, and whose colour bits read as white to
// anything that reads the picture back (a blit from the window, an XOR).
constexpr std::uint32_t kUnpainted = 0xFFFFFFFFu;
constexpr std::uint32_t kUnpaintedTopLevel = 0xFFFFFFu;  // what such a pel shows in a top-level window
inline bool IsUnpainted(std::uint32_t pel) { return (pel >> 24) != 0; }

// Where a top-level picture is composed: the window's own composed picture, or the
// driver's picture of its surface. Row 0 at the top, stride in pels.
struct Picture {
  std::uint32_t *pels;
  LONG width, height, stride;
  bool shared;  // the driver's, read by the display
};

// Composes rect r (top-level coordinates, inside the window) of top and its visible
// descendants into out; the pels of out outside r stay as they are.
void ComposeTopLevel(const Picture &out, const Window *top, const RECTL &r);

// Recomposes rect of w (window coordinates) from the pictures of w, its children and what
// lies under it, into its top-level picture, and presents it.
void Recompose(Window *w, const RECTL &rect);
// Presents rect of a top-level picture again, top-left origin (an expose).
void Represent(Window *topLevel, const os2drv::Rect &rect);

}  // namespace os2win
