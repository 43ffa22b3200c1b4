// Lines and areas: the current position, GpiLine and GpiPolyLine, and areas collected
// between GpiBeginArea and GpiEndArea, whose lines are not drawn but bound the fill.
#include <cstring>

#include "pmgpi/objects.h"

using namespace os2gpi;

namespace {

// A line from the current position, or inside an area the next edge of its figure. On a
// bitmap, whose pels only pmgpi reads, a line waits to be drawn until the next drawing
// (objects.h); on a window's picture, which the window manager reads, it is drawn at once.
void LineTo(PresentationSpace &ps, POINTL end) {
  if (ps.inArea) {
    ps.figures.back().push_back(end);
  } else {
    std::uint32_t rgb;
    if (!ForegroundRgb(ps, &rgb)) {
    } else if (ps.buffer) {
      DrawLine(CanvasToDraw(ps), ps.position, end, rgb);
    } else {
      if (ps.waitingLines.size() == PresentationSpace::kMostWaitingLines) DrawWaitingLines(ps);
      ps.waitingLines.push_back({ps.position, end, rgb});
    }
  }
  ps.position = end;
}

// A point as one number, for comparing points at one go.
std::uint64_t Key(const POINTL &p) {
  std::uint64_t key;
  std::memcpy(&key, &p, sizeof key);
  return key;
}

bool AlongAnEdge(const std::vector<Figure> &figures, std::uint64_t from, std::uint64_t to) {
  for (const Figure &f : figures) {
    const std::size_t n = f.size();
    for (std::size_t i = 0; i < n; ++i) {
      if (Key(f[i]) != from) continue;
      if (Key(f[i + 1 < n ? i + 1 : 0]) == to || Key(f[i > 0 ? i - 1 : n - 1]) == to) return true;
    }
  }
  return false;
}

// Whether the lines run one after another along edges of one figure that follow one
// another round it (a figure outlined, then filled): all of them are then under its area.
bool AlongEdgesInTurn(const std::vector<Figure> &figures,
                      const std::vector<PresentationSpace::WaitingLine> &lines) {
  if (figures.size() != 1 || lines.empty()) return false;
  const Figure &f = figures[0];
  const std::size_t n = f.size();
  std::size_t at = 0;
  while (at < n && Key(f[at]) != Key(lines[0].from)) ++at;
  if (at == n) return false;
  for (const auto &line : lines) {
    std::size_t next = at + 1 < n ? at + 1 : 0;
    if (Key(f[at]) != Key(line.from) || Key(f[next]) != Key(line.to)) return false;
    at = next;
  }
  return true;
}

// Forgets the waiting lines that run along an edge of the figures: an area includes every
// pel that a line along its edges draws, so filling it overwrites theirs.
void ForgetLinesUnder(PresentationSpace &ps) {
  auto &lines = ps.waitingLines;
  if (AlongEdgesInTurn(ps.figures, lines)) {
    lines.clear();
    return;
  }
  std::size_t kept = 0;
  for (const auto &line : lines)
    if (!AlongAnEdge(ps.figures, Key(line.from), Key(line.to))) lines[kept++] = line;
  lines.resize(kept);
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
  ForgetLinesUnder(*ps);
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
