// Font lookups as the display panel makes them: every font of a face, then the raster
// fonts for the display's resolution by nominal size.
#pragma once

#include <cstring>
#include <vector>

#include "os2.h"

namespace pmgpi_test {

inline constexpr LONG kSizes[] = {80, 100, 120, 140, 180, 240};

inline std::vector<FONTMETRICS> QueryFaces(HPS hps, const char *face) {
  LONG count = 0;
  LONG total = GpiQueryFonts(hps, QF_PUBLIC | QF_PRIVATE, face, &count, 0, nullptr);
  std::vector<FONTMETRICS> fonts(static_cast<std::size_t>(total > 0 ? total : 0));
  count = total;
  if (total > 0) GpiQueryFonts(hps, QF_PUBLIC | QF_PRIVATE, face, &count, sizeof(FONTMETRICS), fonts.data());
  fonts.resize(static_cast<std::size_t>(count > 0 ? count : 0));
  return fonts;
}

// The match number of face's raster font at decipoints for 96 DPI, or 0.
inline LONG RasterMatch(HPS hps, const char *face, LONG decipoints) {
  LONG match = 0;
  for (const FONTMETRICS &fm : QueryFaces(hps, face))
    if (fm.sXDeviceRes == 96 && fm.sYDeviceRes == 96 && !(fm.fsDefn & FM_DEFN_OUTLINE) &&
        fm.sNominalPointSize == decipoints)
      match = fm.lMatch;
  return match;
}

inline LONG CreateFont(HPS hps, LONG lcid, const char *face, LONG match, USHORT selection = 0) {
  FATTRS attrs{};
  attrs.usRecordLength = sizeof attrs;
  attrs.fsSelection = selection;
  attrs.lMatch = match;
  std::strncpy(attrs.szFacename, face, FACESIZE - 1);
  return GpiCreateLogFont(hps, nullptr, lcid, &attrs);
}

}  // namespace pmgpi_test
