// The rasteriser: which pels a line, an area or a rectangle covers. Pel (x, y) is the unit
// square whose centre is the integer point (x, y).
#pragma once

#include <span>
#include <vector>

#include "pmgpi/canvas.h"

namespace os2gpi {

// Both end points included. The pels chosen depend only on the two points, not on their
// order or on the clip rectangle, so a clipped line is the same line with pels missing.
void DrawLine(const Canvas &canvas, POINTL a, POINTL b, std::uint32_t rgb);

using Figure = std::vector<POINTL>;

// Fills the closed figures (each implicitly closed from its last point back to its first),
// alternate or winding rule. The boundary belongs to the area: every pel whose centre lies
// inside or on a figure is filled, and so is every pel that a line along an edge would
// draw, so a figure of zero height or width still shows as a line.
void FillArea(const Canvas &canvas, std::span<const Figure> figures, bool winding, std::uint32_t rgb);

// x0..x1, y0..y1 inclusive-exclusive.
void FillRect(const Canvas &canvas, const RECTL &rect, std::uint32_t rgb);

}  // namespace os2gpi
