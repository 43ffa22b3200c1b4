// The fonts the system offers: each PM face name that maps to an installed face, as raster
// fonts at the six nominal sizes for 96 DPI and as its outline form. Built on first use;
// fonts are realised on demand and live as long as the process, so a logical font never
// outlives the glyphs it draws with.
#pragma once

#include <span>

#include "pmgpi/font.h"

namespace os2gpi {

// Every public font, in a stable order; each record's lMatch names it.
std::span<const FONTMETRICS> FontCatalog();

// The font a match number names, realised; nullptr for a number that names none.
const Font *RealizeFont(LONG match, USHORT fsSelection);

// The font of a face at a size in decipoints: its raster font of that nominal size at
// 96 DPI, else its outline font rendered at that size; nullptr when the face has none.
const Font *FontBySize(PCSZ facename, LONG decipoints, USHORT fsSelection);

// The font that best answers attributes without a match number (face name, and the
// height and width where given); nullptr when the face has no such font.
const Font *MatchFont(const FATTRS &attrs);

// Reads the font configuration again (FONTCONFIG_FILE and all) and rebuilds the catalogue.
// Fonts realised before stay valid.
void ReloadFonts();

}  // namespace os2gpi
