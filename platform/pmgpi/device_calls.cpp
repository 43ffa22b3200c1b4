// Device contexts and presentation spaces: DevOpenDC, DevCloseDC, DevQueryCaps,
// GpiCreatePS, GpiDestroyPS, GpiQueryDevice.
#include <cstring>

#include "pmgpi/objects.h"

using namespace os2gpi;

namespace {

// What every device here is: a 24-bit colour raster at 96 DPI.
LONG Capability(const DeviceContext &dc, LONG index) {
  const FONTMETRICS &system = DefaultFont().Metrics();
  switch (index) {
    case CAPS_TECHNOLOGY:
      return 1;  // raster display
    case CAPS_DRIVER_VERSION:
      return 0x100;
    case CAPS_VERTICAL_RESOLUTION:
    case CAPS_HORIZONTAL_RESOLUTION:
      return 3780;  // pels per metre at 96 DPI
    case CAPS_CHAR_HEIGHT:
    case CAPS_SMALL_CHAR_HEIGHT:
      return system.lMaxBaselineExt;
    case CAPS_CHAR_WIDTH:
    case CAPS_SMALL_CHAR_WIDTH:
      return system.lAveCharWidth;
    case CAPS_COLORS:
      return 1 << 24;
    case CAPS_COLOR_PLANES:
      return 1;
    case CAPS_COLOR_BITCOUNT:
      return 24;
    case CAPS_COLOR_TABLE_SUPPORT:
      return 256;
    case CAPS_MOUSE_BUTTONS:
      return 3;
    case CAPS_HORIZONTAL_FONT_RES:
    case CAPS_VERTICAL_FONT_RES:
      return 96;
    default:
      return 0;
  }
}

}  // namespace

HDC DevOpenDC(HAB hab, LONG lType, PCSZ pszToken, LONG lCount, PVOID pdopData, HDC hdcComp) {
  if (pszToken && std::strcmp(pszToken, "*") != 0) return NULLHANDLE;
  if (hdcComp && !FindDC(hdcComp)) return NULLHANDLE;
  auto dc = std::make_unique<DeviceContext>();
  switch (lType) {
    case OD_MEMORY:
      dc->kind = DeviceKind::Memory;
      break;
    case OD_INFO:
      dc->kind = DeviceKind::Info;
      break;
    default:
      return NULLHANDLE;  // no printers or metafiles here
  }
  return DeviceContexts().Add(std::move(dc));
}

HMF DevCloseDC(HDC hdc) {
  DeviceContext *dc = FindDC(hdc);
  // A context still associated with a presentation space stays open.
  if (!dc || dc->associated) return DEV_ERROR;
  DeviceContexts().Remove(hdc);
  return DEV_OK;
}

BOOL DevQueryCaps(HDC hdc, LONG lStart, LONG lCount, PLONG alArray) {
  DeviceContext *dc = FindDC(hdc);
  if (!dc || lStart < 0 || lCount < 0 || (lCount > 0 && !alArray)) return FALSE;
  for (LONG i = 0; i < lCount; ++i) alArray[i] = Capability(*dc, lStart + i);
  return TRUE;
}

HPS GpiCreatePS(HAB hab, HDC hdc, PSIZEL psizlSize, ULONG flOptions) {
  ULONG units = flOptions & 0x00FC;
  // Only device pels: no page transforms are drawn here.
  if (units != PU_PELS && units != PU_ARBITRARY) return NULLHANDLE;
  DeviceContext *dc = nullptr;
  if (flOptions & GPIA_ASSOC) {
    dc = FindDC(hdc);
    if (!dc || dc->associated) return NULLHANDLE;
  }
  auto ps = std::make_unique<PresentationSpace>();
  ps->hdc = dc ? hdc : NULLHANDLE;
  HPS hps = PresentationSpaces().Add(std::move(ps));
  if (dc) dc->associated = hps;
  return hps;
}

BOOL GpiDestroyPS(HPS hps) {
  if (PresentationSpace *open = FindPS(hps)) {
    open->owesFill = false;  // a fill owed is the window manager's to ask for (TakeChanges)
    SettleDrawing(*open);    // what it drew stays in its bitmap or window
  }
  std::unique_ptr<PresentationSpace> ps = PresentationSpaces().Remove(hps);
  if (!ps) return FALSE;
  if (Bitmap *bitmap = ps->bitmap ? FindLiveBitmap(ps->bitmap) : nullptr) bitmap->selectedIn = NULLHANDLE;
  if (DeviceContext *dc = ps->hdc ? FindDC(ps->hdc) : nullptr) {
    dc->associated = NULLHANDLE;
    if (ps->ownsDC) DeviceContexts().Remove(ps->hdc);
  }
  return TRUE;
}

HDC GpiQueryDevice(HPS hps) {
  PresentationSpace *ps = FindPS(hps);
  return ps ? ps->hdc : HDC_ERROR;
}

namespace os2gpi {

HPS CreateWindowPS(PixelBuffer *buffer, LONG originX, LONG originY, const RECTL &clip) {
  if (!buffer) return NULLHANDLE;
  auto dc = std::make_unique<DeviceContext>();
  dc->kind = DeviceKind::Window;
  HDC hdc = DeviceContexts().Add(std::move(dc));
  auto ps = std::make_unique<PresentationSpace>();
  ps->hdc = hdc;
  ps->ownsDC = true;
  ps->buffer = buffer;
  ps->originX = originX;
  ps->originY = originY;
  ps->clip = clip;
  HPS hps = PresentationSpaces().Add(std::move(ps));
  FindDC(hdc)->associated = hps;
  return hps;
}

void DestroyWindowPS(HPS hps) {
  PresentationSpace *ps = FindPS(hps);
  if (ps && ps->buffer) GpiDestroyPS(hps);
}

// Keeps the picture where old and new sizes overlap (anchored at the top left, as the
// rows run), black elsewhere.
void PixelBuffer::ResizeKeepingTopLeft(int w, int h) {
  w = std::max(w, 0);
  h = std::max(h, 0);
  std::vector<std::uint32_t> next(static_cast<std::size_t>(w) * h, 0);
  for (int y = 0; y < std::min(h, height); ++y)
    std::copy_n(pels.begin() + static_cast<std::ptrdiff_t>(y) * width, std::min(w, width),
                next.begin() + static_cast<std::ptrdiff_t>(y) * w);
  pels = std::move(next);
  width = w;
  height = h;
}

}  // namespace os2gpi
