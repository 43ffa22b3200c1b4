// The rasteriser's rules in their plainest form: every pel of a line stepped one at a
// time, every row of an area intersected with every edge afresh. Slow, and kept only as the
// standard the fast rasteriser in pmgpi/raster.cpp is checked against, pel for pel.
#pragma once

#include <span>

#include "pmgpi/raster.h"

namespace raster_reference {

void DrawLine(const os2gpi::Canvas &canvas, POINTL a, POINTL b, std::uint32_t rgb);
void FillArea(const os2gpi::Canvas &canvas, std::span<const os2gpi::Figure> figures, bool winding,
              std::uint32_t rgb);

}  // namespace raster_reference
