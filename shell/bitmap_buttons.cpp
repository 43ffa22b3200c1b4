// Drawing the user buttons from the program's bitmaps, loaded at each paint and deleted
// right after. A button sized to its bitmap is marked in its window word 0 (-1).
#include "shell/bitmap_buttons.h"

#define ANIMATION_FRAMES 6
#define SIZED_MARKER ((PVOID)(std::intptr_t)-1)

LONG animationFrame;

// Once per button: makes it as large as bitmap id, keeping its position.
static VOID SizeButtonToBitmap(USHORT id, PUSERBUTTON button) {
  if (WinQueryWindowPtr(button->hwnd, 0) != NULL) return;
  WinSetWindowPtr(button->hwnd, 0, SIZED_MARKER);
  HBITMAP hbm = GpiLoadBitmap(button->hps, NULLHANDLE, id, 0, 0);
  if (hbm == NULLHANDLE) return;
  BITMAPINFOHEADER header;
  header.cbFix = sizeof header;
  GpiQueryBitmapParameters(hbm, &header);
  WinSetWindowPos(button->hwnd, NULLHANDLE, 0, 0, header.cx, header.cy, SWP_SIZE);
  GpiDeleteBitmap(hbm);
}

// Draws bitmap id stretched into the button, or at (1, 1) at its own size; half-toned
// when the button is disabled.
static VOID DrawButtonBitmap(ULONG id, PUSERBUTTON button, LONG keepSize) {
  HBITMAP hbm = GpiLoadBitmap(button->hps, NULLHANDLE, id, 0, 0);
  if (hbm == NULLHANDLE) return;
  ULONG options = keepSize ? DBM_STRETCH | DBM_IMAGEATTRS : DBM_IMAGEATTRS;
  if (button->fsState & BDS_DISABLED) options |= DBM_HALFTONE;
  RECTL whole;
  POINTL corner = {1, 1};
  const POINTL *destination = &corner;
  if (keepSize) {
    WinQueryWindowRect(button->hwnd, &whole);
    destination = (const POINTL *)&whole;  // with DBM_STRETCH the destination is a rectangle
  }
  WinDrawBitmap(button->hps, hbm, NULL, destination, 0, 0, options);
  GpiDeleteBitmap(hbm);
}

VOID DrawStateButton(USHORT id, PUSERBUTTON button, LONG keepSize, LONG selected, LONG useOwnHilite) {
  if (!keepSize) SizeButtonToBitmap(id, button);
  BOOL on = useOwnHilite ? (button->fsState & BDS_HILITED) != 0 : selected != 0;
  DrawButtonBitmap(on ? id + 1 : id, button, keepSize);
}

VOID DrawAnimatedButton(USHORT id, PUSERBUTTON button, LONG keepSize) {
  LONG frame = animationFrame + 1;
  if (frame > ANIMATION_FRAMES - 1) frame = 0;
  animationFrame = frame;
  if (!keepSize) SizeButtonToBitmap(id, button);
  DrawButtonBitmap(id + animationFrame, button, keepSize);
}
