// The window manager's way into the rasteriser: a presentation space that draws into a
// top-level window's pixel buffer at a child window's place, clipped to a rectangle.
// pmwin uses it for WinBeginPaint and WinGetPS; nothing in the program sees it.
#pragma once

#include <cstdint>
#include <vector>

#include "os2.h"

namespace os2gpi {

// 0x00RRGGBB pels, row 0 at the top.
struct PixelBuffer {
  std::vector<std::uint32_t> pels;
  int width = 0;
  int height = 0;
  void Resize(int w, int h);
};

// A presentation space on buffer whose PM origin (window coordinate (0, 0), y up) lies at
// buffer pel (originX, buffer->height - 1 - originY) seen from the bottom-left corner:
// originX and originY are the window's bottom-left corner in the buffer, y counted upward.
// Drawing is clipped to clip, given in window coordinates. The buffer must outlive the PS.
HPS CreateWindowPS(PixelBuffer *buffer, LONG originX, LONG originY, const RECTL &clip);
void DestroyWindowPS(HPS hps);

// The width in pels that the PS's current font gives a run of text.
LONG TextWidth(HPS hps, PCCH text, LONG length);

}  // namespace os2gpi
