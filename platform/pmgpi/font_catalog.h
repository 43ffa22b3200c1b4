// The fonts the system offers: every installed face that a PM face name maps to, as raster
// fonts at the six nominal sizes for 96 DPI and as its outline form. Built once, on first
// use; fonts are realised on demand and live as long as the process.
#pragma once

#include <span>

#include "pmgpi/font.h"

namespace os2gpi {

// Every public font, in a stable order; each record's lMatch names it.
std::span<const FONTMETRICS> FontCatalog();

// The font a match number names, realised; nullptr for a number that names none.
const Font *RealizeFont(LONG match);

// The font of a face at a size in decipoints: its raster font of that nominal size at
// 96 DPI, else its outline font rendered at that size; nullptr when the face has none.
const Font *FontBySize(PCSZ facename, LONG decipoints, USHORT fsSelection);

// The font that best answers attributes without a match number (face name, and the
// height and width where given); nullptr when the face has no font.
const Font *MatchFont(const FATTRS &attrs);

}  // namespace os2gpi
