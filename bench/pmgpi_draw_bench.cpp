// The rasteriser's costs for one panel paint: a seven-segment digit's areas, a status
// line of 30 characters in 8-point Helv, the copy of the composed surface to a window,
// and the font lookup that runs once at start-up.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "os2.h"
#include "pmgpi/window_ps.h"

namespace {

struct Surface {
  HDC hdc;
  HPS hps;
  HBITMAP hbm;
  Surface() {
    hdc = DevOpenDC(NULLHANDLE, OD_MEMORY, "*", 0, nullptr, NULLHANDLE);
    SIZEL page{0, 0};
    hps = GpiCreatePS(NULLHANDLE, hdc, &page, PU_PELS | GPIT_NORMAL | GPIA_ASSOC);
    GpiCreateLogColorTable(hps, LCOL_PURECOLOR, LCOLF_RGB, 0, 0, nullptr);
    BITMAPINFOHEADER2 header{};
    header.cbFix = sizeof header;
    header.cx = 500;
    header.cy = 200;
    header.cPlanes = 1;
    header.cBitCount = 24;
    hbm = GpiCreateBitmap(hps, &header, 0, nullptr, nullptr);
    GpiSetBitmap(hps, hbm);
  }
  ~Surface() {
    GpiDestroyPS(hps);
    DevCloseDC(hdc);
    GpiDeleteBitmap(hbm);
  }
};

// The hundreds digit's seven segments (box 5, 5, 24, 36, thickness 2): trace, colour, fill.
void DrawDigit(HPS hps) {
  static POINTL segments[7][6] = {
      {{5, 6}, {7, 8}, {7, 20}, {5, 22}},
      {{7, 5}, {27, 5}, {25, 7}, {9, 7}},
      {{29, 6}, {29, 22}, {27, 20}, {27, 8}},
      {{29, 24}, {29, 40}, {27, 38}, {27, 26}},
      {{7, 41}, {27, 41}, {25, 39}, {9, 39}},
      {{5, 40}, {5, 24}, {7, 26}, {7, 38}},
      {{7, 24}, {8, 25}, {26, 25}, {27, 24}, {26, 23}, {8, 23}},
  };
  for (int s = 0; s < 7; ++s) {
    LONG n = s == 6 ? 6 : 4;
    POINTL *p = segments[s];
    GpiMove(hps, &p[0]);
    for (LONG i = 1; i < n; ++i) GpiLine(hps, &p[i]);
    GpiSetColor(hps, s % 2 ? 0x00FFFF : 0x008080);
    GpiBeginArea(hps, 0);
    GpiMove(hps, &p[n - 1]);
    GpiPolyLine(hps, n, p);
    GpiEndArea(hps);
  }
}

void BM_SegmentDigitAreas(benchmark::State &state) {
  Surface s;
  for (auto _ : state) DrawDigit(s.hps);
}
BENCHMARK(BM_SegmentDigitAreas);

LONG HelvMatch(HPS hps) {
  LONG count = 0;
  LONG total = GpiQueryFonts(hps, QF_PUBLIC | QF_PRIVATE, "Helv", &count, 0, nullptr);
  std::vector<FONTMETRICS> fonts(static_cast<std::size_t>(total));
  count = total;
  GpiQueryFonts(hps, QF_PUBLIC | QF_PRIVATE, "Helv", &count, sizeof(FONTMETRICS), fonts.data());
  for (const FONTMETRICS &fm : fonts)
    if (!(fm.fsDefn & FM_DEFN_OUTLINE) && fm.sNominalPointSize == 80) return fm.lMatch;
  return 0;
}

// As the paint does it: create the font from its match number, draw, delete.
void BM_Helv8String30(benchmark::State &state) {
  Surface s;
  LONG match = HelvMatch(s.hps);
  FATTRS attrs{};
  attrs.usRecordLength = sizeof attrs;
  attrs.lMatch = match;
  std::strcpy(attrs.szFacename, "Helv");
  const char *text = "Formatting cylinder 12, head 1";
  POINTL at{4, 180};
  for (auto _ : state) {
    GpiCreateLogFont(s.hps, nullptr, 1, &attrs);
    GpiSetCharSet(s.hps, 1);
    GpiSetColor(s.hps, 0xFFFF00);
    GpiCharStringAt(s.hps, &at, 30, text);
    GpiDeleteSetId(s.hps, 1);
  }
  state.counters["match"] = static_cast<double>(match);
}
BENCHMARK(BM_Helv8String30);

// Copying a 200 x 60 panel from the surface to a window.
void BM_BlitPanelToWindow(benchmark::State &state) {
  Surface s;
  os2gpi::PixelBuffer window;
  window.ResizeKeepingTopLeft(220, 80);
  HPS hps = os2gpi::CreateWindowPS(&window, 10, 10, RECTL{0, 0, 200, 60});
  POINTL points[4] = {{0, 0}, {200, 60}, {0, 0}, {200, 60}};
  for (auto _ : state) GpiBitBlt(hps, s.hps, 4, points, ROP_SRCCOPY, BBO_IGNORE);
  os2gpi::DestroyWindowPS(hps);
}
BENCHMARK(BM_BlitPanelToWindow);

// Every font of the four faces the panel looks up (after the catalogue is built).
void BM_QueryFourFaces(benchmark::State &state) {
  Surface s;
  HelvMatch(s.hps);
  std::vector<FONTMETRICS> buffer(16);
  for (auto _ : state)
    for (const char *face : {"CD Player Font", "Courier", "Helv", "Tms Rmn"}) {
      LONG count = 0;
      count = GpiQueryFonts(s.hps, QF_PUBLIC | QF_PRIVATE, face, &count, 0, nullptr);
      GpiQueryFonts(s.hps, QF_PUBLIC | QF_PRIVATE, face, &count, sizeof(FONTMETRICS), buffer.data());
    }
}
BENCHMARK(BM_QueryFourFaces);

}  // namespace

BENCHMARK_MAIN();
