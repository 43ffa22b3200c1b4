// The window manager's way into the rasteriser: a presentation space that draws into a
// top-level window's pixel buffer at a child window's place, clipped to a rectangle, and
// the few drawing helpers that controls need whatever the PS's colour mode.
// pmwin uses it for WinBeginPaint and WinGetPS; nothing in the program sees it.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "os2.h"

namespace os2gpi {

// 0x00RRGGBB pels, row 0 at the top.
struct PixelBuffer {
  std::vector<std::uint32_t> pels;
  int width = 0;
  int height = 0;
  // Keeps the pels where the old and the new size overlap (from the top left); new pels
  // are black.
  void ResizeKeepingTopLeft(int w, int h);
};

// Where a presentation space has changed its buffer: a few rectangles, PS coordinates,
// which may overlap; more than fit are taken together as the one rectangle round them.
struct ChangedRects {
  static constexpr int kMost = 8;
  std::array<RECTL, kMost> rects{};
  int count = 0;

  void Add(const RECTL &r) {
    if (r.xLeft >= r.xRight || r.yBottom >= r.yTop) return;
    for (int i = 0; i < count; ++i)
      if (Contains(rects[i], r)) return;
    if (count == kMost) {
      for (int i = 1; i < count; ++i) rects[0] = Union(rects[0], rects[i]);
      rects[0] = Union(rects[0], r);
      count = 1;
      return;
    }
    rects[count++] = r;
  }

 private:
  static bool Contains(const RECTL &outer, const RECTL &r) {
    return outer.xLeft <= r.xLeft && outer.yBottom <= r.yBottom && outer.xRight >= r.xRight &&
           outer.yTop >= r.yTop;
  }
  static RECTL Union(const RECTL &a, const RECTL &b) {
    return {std::min(a.xLeft, b.xLeft), std::min(a.yBottom, b.yBottom), std::max(a.xRight, b.xRight),
            std::max(a.yTop, b.yTop)};
  }
};

// A presentation space on buffer whose PM origin (window coordinate (0, 0), y up) lies at
// buffer pel (originX, buffer->height - 1 - originY) seen from the bottom-left corner:
// originX and originY are the window's bottom-left corner in the buffer, y counted upward.
// Drawing is clipped to clip, given in window coordinates, and to the buffer. The buffer
// must outlive the PS; it may be resized meanwhile (the PS reads its size at each call).
// The PS has a device context of its own (GpiQueryDevice answers it), closed with it.
HPS CreateWindowPS(PixelBuffer *buffer, LONG originX, LONG originY, const RECTL &clip);
void DestroyWindowPS(HPS hps);
// Moves a window PS to another window place and clip rectangle; FALSE for another PS.
BOOL SetWindowPSPlace(HPS hps, LONG originX, LONG originY, const RECTL &clip);

// Makes a window PS owe its buffer a fill of rect (PS coordinates, inside the clip) with
// pel: made before anything draws into the buffer or reads it through the PS, and not at
// all where the first drawing overwrites every pel of rect. FALSE for another PS.
BOOL OweFill(HPS hps, const RECTL &rect, std::uint32_t pel);
// From now on the window PS records where it changes its buffer's pels: the rectangles of
// the drawings, or for a copy only what differs. FALSE for another PS.
BOOL TrackChanges(HPS hps);
// Makes the fill the window PS owes, then hands over where it has changed its buffer
// since it began to track or since the last call (PS coordinates); false for a PS that
// does not track. A PS destroyed without it never makes an owed fill.
bool TakeChanges(HPS hps, ChangedRects *changes);

// Copies source (bitmap pels, bottom-left origin) of a bitmap onto target (PS
// coordinates), stretched to fit; inverted where invert is set, on every other pel only
// where halftone is. FALSE for a handle that is no PS or no bitmap; TRUE for an empty target.
BOOL DrawBitmapPels(HPS hps, HBITMAP hbm, const RECTL &source, const RECTL &target, bool invert,
                    bool halftone);

// The width in pels that the PS's current font gives a run of text.
LONG TextWidth(HPS hps, PCCH text, LONG length);

// Fills rect (inclusive-exclusive, PS coordinates) with an RGB colour, whatever the PS's
// colour mode. Leaves the PS's colours and position alone.
BOOL FillRectRgb(HPS hps, const RECTL &rect, ULONG rgb);
// Fills rect with a colour as the PS's colour table reads it (an index, an RGB value in
// RGB mode, CLR_* or SYSCLR_*): WinFillRect's meaning.
BOOL FillRectColor(HPS hps, const RECTL &rect, LONG color);
// Draws count characters in the PS's current font, baseline starting at baseline, in an
// RGB colour. Returns the x just after the text, or -1 for a bad PS; leaves the PS's
// colours and position alone.
LONG DrawStringRgb(HPS hps, POINTL baseline, PCCH text, LONG count, ULONG rgb);
// A line with both end points, in an RGB colour.
BOOL DrawLineRgb(HPS hps, POINTL from, POINTL to, ULONG rgb);

// Resolves a colour through the PS's colour table (as FillRectColor would read it).
BOOL ColorToRgb(HPS hps, LONG color, ULONG *rgb);

// The window manager supplies the values of SYSCLR_* colours; until it does, they are
// refused. The function returns false for a colour it does not know.
using SystemColorFn = bool (*)(LONG sysColor, std::uint32_t *rgb);
void SetSystemColorSource(SystemColorFn fn);

// Creates logical font lcid from a face name and a point size, the way a presentation
// parameter "8.Helv" names a font: the raster font of that nominal size at 96 DPI, else
// the face's outline font at that size, else the default font. Returns FONT_MATCH,
// FONT_DEFAULT or GPI_ERROR (bad PS or identifier).
LONG CreateLogFontByName(HPS hps, LONG lcid, PCSZ facename, LONG points, USHORT fsSelection);

// Makes the font named that way the PS's default font (what LCID_DEFAULT draws with), as a
// window's font presentation parameter does for the PS it paints with. FALSE for a bad PS
// or a face that has no such font; the default font then stays.
BOOL SetDefaultFontByName(HPS hps, PCSZ facename, LONG points);

}  // namespace os2gpi
