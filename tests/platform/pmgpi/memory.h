// An off-screen surface made the way the display panel makes its own: a memory device
// context, a presentation space on it in RGB mode, and a bitmap of the screen's depth.
#pragma once

#include <cstdint>

#include "os2.h"

namespace pmgpi_test {

struct MemorySurface {
  HDC hdc = NULLHANDLE;
  HPS hps = NULLHANDLE;
  HBITMAP hbm = NULLHANDLE;

  MemorySurface(ULONG cx, ULONG cy) {
    hdc = DevOpenDC(NULLHANDLE, OD_MEMORY, "*", 0, nullptr, NULLHANDLE);
    SIZEL page{0, 0};
    hps = GpiCreatePS(NULLHANDLE, hdc, &page, PU_PELS | GPIT_NORMAL | GPIA_ASSOC);
    GpiCreateLogColorTable(hps, LCOL_PURECOLOR, LCOLF_RGB, 0, 0, nullptr);
    LONG planes = 0, bits = 0;
    DevQueryCaps(hdc, CAPS_COLOR_PLANES, 1, &planes);
    DevQueryCaps(hdc, CAPS_COLOR_BITCOUNT, 1, &bits);
    BITMAPINFOHEADER2 header{};
    header.cbFix = sizeof header;
    header.cx = cx;
    header.cy = cy;
    header.cPlanes = static_cast<USHORT>(planes);
    header.cBitCount = static_cast<USHORT>(bits);
    hbm = GpiCreateBitmap(hps, &header, 0, nullptr, nullptr);
    GpiSetBitmap(hps, hbm);
  }
  ~MemorySurface() {
    GpiDestroyPS(hps);
    DevCloseDC(hdc);
    GpiDeleteBitmap(hbm);
  }
  MemorySurface(const MemorySurface &) = delete;
  MemorySurface &operator=(const MemorySurface &) = delete;

  void Fill(RECTL r, LONG rgb) {
    POINTL corner{r.xLeft, r.yBottom}, far{r.xRight - 1, r.yTop - 1};
    GpiSetColor(hps, rgb);
    GpiMove(hps, &corner);
    GpiBox(hps, DRO_FILL, &far, 0, 0);
  }
};

}  // namespace pmgpi_test
