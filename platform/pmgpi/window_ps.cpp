// The helpers of window_ps.h that draw; the window PS itself is made in device_calls.cpp.
#include "pmgpi/objects.h"

namespace os2gpi {

BOOL SetWindowPSPlace(HPS hps, LONG originX, LONG originY, const RECTL &clip) {
  PresentationSpace *ps = FindPS(hps);
  if (!ps || !ps->buffer) return FALSE;
  ps->originX = originX;
  ps->originY = originY;
  ps->clip = clip;
  return TRUE;
}

LONG TextWidth(HPS hps, PCCH text, LONG length) {
  PresentationSpace *ps = FindPS(hps);
  if (!ps || length < 0 || (length > 0 && !text)) return 0;
  return CurrentFont(*ps).TextWidth(text, length);
}

BOOL FillRectRgb(HPS hps, const RECTL &rect, ULONG rgb) {
  PresentationSpace *ps = FindPS(hps);
  if (!ps) return FALSE;
  FillRect(CanvasOf(*ps), rect, rgb & 0xFFFFFF);
  return TRUE;
}

BOOL ColorToRgb(HPS hps, LONG color, ULONG *rgb) {
  PresentationSpace *ps = FindPS(hps);
  std::uint32_t value;
  if (!ps || !rgb || !ResolveColor(ps->colors, color, ColorRole::Foreground, &value)) return FALSE;
  *rgb = value;
  return TRUE;
}

BOOL FillRectColor(HPS hps, const RECTL &rect, LONG color) {
  ULONG rgb;
  return ColorToRgb(hps, color, &rgb) && FillRectRgb(hps, rect, rgb);
}

LONG DrawStringRgb(HPS hps, POINTL baseline, PCCH text, LONG count, ULONG rgb) {
  PresentationSpace *ps = FindPS(hps);
  if (!ps || count < 0 || (count > 0 && !text)) return -1;
  return DrawText(CanvasOf(*ps), CurrentFont(*ps), baseline, text, count, rgb & 0xFFFFFF,
                  CurrentSelection(*ps))
      .x;
}

BOOL DrawLineRgb(HPS hps, POINTL from, POINTL to, ULONG rgb) {
  PresentationSpace *ps = FindPS(hps);
  if (!ps) return FALSE;
  DrawLine(CanvasOf(*ps), from, to, rgb & 0xFFFFFF);
  return TRUE;
}

}  // namespace os2gpi
