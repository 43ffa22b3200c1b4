// Lines and areas: the current position, GpiLine and GpiPolyLine, and areas collected
// between GpiBeginArea and GpiEndArea, whose lines are not drawn but bound the fill.
#include "pmgpi/objects.h"

using namespace os2gpi;

namespace {

// A line from the current position, or inside an area the next edge of its figure.
void LineTo(PresentationSpace &ps, POINTL end) {
  if (ps.inArea) {
    ps.figures.back().push_back(end);
  } else {
    std::uint32_t rgb;
    if (ForegroundRgb(ps, &rgb)) DrawLine(CanvasToDraw(ps), ps.position, end, rgb);
  }
  ps.position = end;
}

}  // namespace

BOOL GpiMove(HPS hps, PPOINTL pptlPoint) {
  PresentationSpace *ps = FindPS(hps);
  if (!ps || !pptlPoint) return FALSE;
  ps->position = *pptlPoint;
  if (ps->inArea) {
    // A move closes the figure so far and starts the next one.
    if (ps->figures.back().size() > 1)
      ps->figures.push_back({*pptlPoint});
    else
      ps->figures.back() = {*pptlPoint};
  }
  return TRUE;
}

LONG GpiLine(HPS hps, PPOINTL pptlEndPoint) {
  PresentationSpace *ps = FindPS(hps);
  if (!ps || !pptlEndPoint) return GPI_ERROR;
  LineTo(*ps, *pptlEndPoint);
  return GPI_OK;
}

LONG GpiPolyLine(HPS hps, LONG lCount, PPOINTL aptlPoints) {
  PresentationSpace *ps = FindPS(hps);
  if (!ps || lCount < 0 || (lCount > 0 && !aptlPoints)) return GPI_ERROR;
  if (ps->inArea && lCount > 0) {  // the figure's next edges, all at once
    Figure &figure = ps->figures.back();
    figure.insert(figure.end(), aptlPoints, aptlPoints + lCount);
    ps->position = aptlPoints[lCount - 1];
    return GPI_OK;
  }
  for (LONG i = 0; i < lCount; ++i) LineTo(*ps, aptlPoints[i]);
  return GPI_OK;
}

BOOL GpiBeginArea(HPS hps, ULONG flOptions) {
  PresentationSpace *ps = FindPS(hps);
  if (!ps || ps->inArea) return FALSE;
  ps->inArea = true;
  ps->areaOptions = flOptions;
  // The figure vectors keep their storage from area to area.
  ps->figures.resize(1);
  ps->figures[0].clear();
  ps->figures[0].push_back(ps->position);
  return TRUE;
}

LONG GpiEndArea(HPS hps) {
  PresentationSpace *ps = FindPS(hps);
  if (!ps || !ps->inArea) return GPI_ERROR;
  ps->inArea = false;
  std::uint32_t rgb;
  if (!ForegroundRgb(*ps, &rgb)) return GPI_ERROR;
  // The boundary is part of the area whether or not BA_BOUNDARY asks for its lines, and
  // both are drawn in the one current colour, so the option changes no pel.
  FillArea(CanvasToDraw(*ps), ps->figures, (ps->areaOptions & BA_WINDING) != 0, rgb);
  return GPI_OK;
}

LONG GpiBox(HPS hps, LONG lControl, PPOINTL pptlPoint, LONG lHRound, LONG lVRound) {
  PresentationSpace *ps = FindPS(hps);
  if (!ps || !pptlPoint || ps->inArea || lControl < DRO_FILL || lControl > DRO_OUTLINEFILL) return GPI_ERROR;
  std::uint32_t rgb;
  if (!ForegroundRgb(*ps, &rgb)) return GPI_ERROR;
  // Corners are drawn square: nothing here asks for rounded boxes.
  POINTL a = ps->position, c = *pptlPoint;
  thread_local Figure box;  // keeps its storage, so that a box allocates nothing
  box.assign({a, {c.x, a.y}, c, {a.x, c.y}});
  Canvas canvas = CanvasToDraw(*ps);
  if (lControl & DRO_FILL)
    FillArea(canvas, std::span<const Figure>(&box, 1), false, rgb);
  else
    for (int i = 0; i < 4; ++i) DrawLine(canvas, box[i], box[(i + 1) % 4], rgb);
  return GPI_OK;
}
