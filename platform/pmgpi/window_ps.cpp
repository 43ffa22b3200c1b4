// The helpers of window_ps.h that draw; the window PS itself is made in device_calls.cpp.
#include "pmgpi/objects.h"

namespace os2gpi {

void DrawWaitingLines(PresentationSpace &ps) {
  const PresentationSpace::WaitingLines lines = ps.waitingLines;  // taken first: drawing settles the PS
  // Emptied before CanvasToDraw settles the PS, or the same lines would still be waiting there and
  // be drawn again.
  ps.waitingLines.count = 0;
  Canvas canvas = CanvasToDraw(ps);
  for (const auto &line : lines) DrawLine(canvas, line.from, line.to, line.rgb);
}

void SettleOwedFill(PresentationSpace &ps) {
  ps.owesFill = false;
  Canvas canvas = PlainCanvasOf(ps);
  FillRect(canvas, ps.owedRect, ps.owedPel);
  // Only the part inside the clip has changed: an owed x range 0..100 under a clip ending at 60 is
  // recorded as 0..60.
  if (ps.tracksChanges) ps.changes.Add(Intersect(ps.owedRect, canvas.clip));
}

BOOL OweFill(HPS hps, const RECTL &rect, std::uint32_t pel) {
  PresentationSpace *ps = FindPS(hps);
  if (!ps || !ps->buffer) return FALSE;
  // A PS holds one owed fill at a time, so an earlier one is made before its fields are
  // overwritten.
  SettleDrawing(*ps);
  ps->owesFill = true;
  ps->owedRect = rect;
  ps->owedPel = pel;
  return TRUE;
}

BOOL TrackChanges(HPS hps) {
  PresentationSpace *ps = FindPS(hps);
  if (!ps || !ps->buffer) return FALSE;
  // A fill already owed is recorded too, since SettleOwedFill tests this flag when the fill is
  // made, not when it was owed.
  ps->tracksChanges = true;
  return TRUE;
}

bool TakeChanges(HPS hps, ChangedRects *changes) {
  PresentationSpace *ps = FindPS(hps);
  if (!ps || !ps->tracksChanges) return false;
  // Settled before the copy, so that the rectangle of an owed fill is in the list handed over.
  SettleDrawing(*ps);
  *changes = ps->changes;
  ps->changes = ChangedRects{};
  return true;
}

BOOL SetWindowPSPlace(HPS hps, LONG originX, LONG originY, const RECTL &clip) {
  PresentationSpace *ps = FindPS(hps);
  if (!ps || !ps->buffer) return FALSE;
  SettleDrawing(*ps);  // owed where the PS was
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
  // CanvasToCover is told which pels this fill overwrites, the part of rect inside the clip, so
  // that an owed fill they cover need not be made. The mask keeps the pel as 0x00RRGGBB:
  // 0xFF102030 becomes 0x102030.
  FillRect(CanvasToCover(*ps, Intersect(rect, PlainCanvasOf(*ps).clip), false), rect, rgb & 0xFFFFFF);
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
  return DrawText(CanvasToDraw(*ps), CurrentFont(*ps), baseline, text, count, rgb & 0xFFFFFF,
                  CurrentSelection(*ps))
      .x;
}

BOOL DrawLineRgb(HPS hps, POINTL from, POINTL to, ULONG rgb) {
  PresentationSpace *ps = FindPS(hps);
  if (!ps) return FALSE;
  DrawLine(CanvasToDraw(*ps), from, to, rgb & 0xFFFFFF);
  return TRUE;
}

}  // namespace os2gpi
