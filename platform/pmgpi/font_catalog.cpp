#include "pmgpi/font_catalog.h"

namespace os2gpi {

std::span<const FONTMETRICS> FontCatalog() { return {}; }
const Font *RealizeFont(LONG match) { return nullptr; }
const Font *MatchFont(const FATTRS &attrs) { return nullptr; }

}  // namespace os2gpi

namespace os2gpi {
const Font *FontBySize(PCSZ facename, LONG decipoints, USHORT fsSelection) { return nullptr; }
}
