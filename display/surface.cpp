// The off-screen surface: a memory presentation space in RGB mode with a bitmap of the
// screen's format, made once at start-up.
#include "display/surface.h"

HDC hdcMem;
HPS hpsMem;
HBITMAP hbmMem;

BOOL CreateDisplaySurface(VOID) {
  hdcMem = DevOpenDC(NULLHANDLE, OD_MEMORY, "*", 0, NULL, NULLHANDLE);
  SIZEL pageSize = {0, 0};
  hpsMem = GpiCreatePS(NULLHANDLE, hdcMem, &pageSize, PU_PELS | GPIT_NORMAL | GPIA_ASSOC);
  GpiCreateLogColorTable(hpsMem, LCOL_PURECOLOR, LCOLF_RGB, 0, 0, NULL);

  LONG planes = 0;
  LONG bitCount = 0;
  DevQueryCaps(hdcMem, CAPS_COLOR_PLANES, 1, &planes);
  DevQueryCaps(hdcMem, CAPS_COLOR_BITCOUNT, 1, &bitCount);

  BITMAPINFOHEADER2 header = {};
  header.cbFix = sizeof(BITMAPINFOHEADER2);
  header.cx = SURFACE_WIDTH;
  header.cy = SURFACE_HEIGHT;
  header.cPlanes = (USHORT)planes;
  header.cBitCount = (USHORT)bitCount;
  hbmMem = GpiCreateBitmap(hpsMem, &header, 0, NULL, NULL);
  GpiSetBitmap(hpsMem, hbmMem);

  return QueryDisplayFonts(hpsMem);
}
