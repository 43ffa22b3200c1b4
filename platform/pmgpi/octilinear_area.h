// Areas of one figure whose edges all run level, upright or at 45 degrees, and whose
// boundary runs up once and down once: the shapes of bars, boxes and seven-segment digits.
// Every crossing of such an edge with a row lies on a pel centre, so the pels of each row
// that the area covers (its inside and the lines along its edges alike) form one run from
// the leftmost pel of the boundary on that row to the rightmost. The area is filled as those
// runs, one per row, found by following the two sides of the boundary upward: no division,
// no sorting, and no second pass for the boundary lines.
#pragma once

#include "pmgpi/raster.h"

namespace os2gpi {

// Fills the figure as FillArea would and returns true; returns false, drawing nothing,
// for a figure of any other shape.
bool FillOctilinearFigure(const Canvas &canvas, const Figure &figure, std::uint32_t rgb);

}  // namespace os2gpi
