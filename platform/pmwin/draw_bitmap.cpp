// WinDrawBitmap: a bitmap's pels at a point of a presentation space, or stretched over a
// rectangle of it.
#include "pmgpi/window_ps.h"
#include "pmwin/window_tree.h"

using os2win::SaturateLong;

BOOL WinDrawBitmap(HPS hpsDst, HBITMAP hbm, const RECTL *pwrcSrc, const POINTL *pptlDst, LONG clrFore,
                   LONG clrBack, ULONG fl) {
  BITMAPINFOHEADER header{};
  if (!pptlDst || !GpiQueryBitmapParameters(hbm, &header)) return FALSE;
  RECTL source = pwrcSrc ? *pwrcSrc : RECTL{0, 0, header.cx, header.cy};
  if (source.xLeft >= source.xRight || source.yBottom >= source.yTop) return FALSE;
  RECTL target;
  if (fl & DBM_STRETCH) {
    // With DBM_STRETCH the destination is a rectangle to fill.
    target = *reinterpret_cast<const RECTL *>(pptlDst);
  } else {
    target = {pptlDst->x, pptlDst->y, SaturateLong(0LL + pptlDst->x + source.xRight - source.xLeft),
              SaturateLong(0LL + pptlDst->y + source.yTop - source.yBottom)};
  }
  // Every bitmap here is in colour, so neither clrFore and clrBack nor the image
  // attributes (DBM_IMAGEATTRS) change what is drawn.
  return os2gpi::DrawBitmapPels(hpsDst, hbm, source, target, (fl & DBM_INVERT) != 0,
                                (fl & DBM_HALFTONE) != 0);
}
