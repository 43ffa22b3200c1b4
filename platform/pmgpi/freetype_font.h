// Fonts from font files through FreeType: metrics at a point size for the 96 DPI display,
// and glyphs rendered monochrome and hinted, as a raster font would show them.
#pragma once

#include <memory>

#include "pmgpi/font.h"
#include "pmgpi/font_files.h"

namespace os2gpi {

inline constexpr int kFontResolution = 96;

// The metrics of file at decipoints (heights, widths, leading, weight, pitch, code page,
// character range; no names, no match number); false when FreeType cannot read it.
bool ReadFontMetrics(const FontFile &file, LONG decipoints, FONTMETRICS *fm);

// A font drawing file at decipoints with the given metrics; nullptr when FreeType cannot
// open it. Its glyphs are rendered on first use.
std::unique_ptr<Font> OpenFreeTypeFont(const FontFile &file, LONG decipoints, const FONTMETRICS &fm);

}  // namespace os2gpi
