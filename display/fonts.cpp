// The font table: for four faces and six sizes, the raster font that the display offers
// at its own font resolution. Looked up once; a paint creates its font from the table.
#include <cstdlib>
#include <cstring>

#include "display/surface.h"

PCSZ fontFaces[FONT_FACE_COUNT] = {"CD Player Font", "Courier", "Helv", "Tms Rmn"};
SHORT fontSizes[FONT_SIZE_COUNT] = {80, 100, 120, 140, 180, 240};
LONG fontMatch[FONT_FACE_COUNT][FONT_SIZE_COUNT];
FATTRS fontAttrs;

// A face's metrics must fit a 64 KB buffer.
#define FONT_BUFFER_LIMIT 65536

// Stores the match number of every raster font of the face made for this resolution.
static VOID RecordFaceFonts(LONG face, const FONTMETRICS *metrics, LONG count, SHORT xRes, SHORT yRes) {
  for (LONG i = 0; i < count; i++) {
    const FONTMETRICS *fm = &metrics[i];
    if (fm->sXDeviceRes != xRes || fm->sYDeviceRes != yRes || (fm->fsDefn & FM_DEFN_OUTLINE)) {
      continue;
    }
    for (LONG k = 0; k < FONT_SIZE_COUNT; k++) {
      if (fm->sNominalPointSize == fontSizes[k]) {
        fontMatch[face][k] = fm->lMatch;
      }
    }
  }
}

BOOL QueryDisplayFonts(HPS hps) {
  HDC hdc = GpiQueryDevice(hps);
  LONG xRes = 0;
  LONG yRes = 0;
  DevQueryCaps(hdc, CAPS_HORIZONTAL_FONT_RES, 1, &xRes);
  DevQueryCaps(hdc, CAPS_VERTICAL_FONT_RES, 1, &yRes);

  for (LONG face = 0; face < FONT_FACE_COUNT; face++) {
    LONG requested = 0;
    LONG count = GpiQueryFonts(hps, QF_PUBLIC | QF_PRIVATE, fontFaces[face], &requested, 0, NULL);
    if (count <= 0) {  // none, or the query failed
      continue;
    }
    if (count > FONT_BUFFER_LIMIT / (LONG)sizeof(FONTMETRICS)) {  // more than 287 fonts
      return FALSE;
    }
    PFONTMETRICS metrics = (PFONTMETRICS)malloc(count * sizeof(FONTMETRICS));
    if (metrics == NULL) {
      return FALSE;
    }
    requested = count;
    GpiQueryFonts(hps, QF_PUBLIC | QF_PRIVATE, fontFaces[face], &requested, sizeof(FONTMETRICS), metrics);
    if (requested > count) {
      requested = count;
    }
    RecordFaceFonts(face, metrics, requested, (SHORT)xRes, (SHORT)yRes);
    free(metrics);
  }
  return TRUE;
}

LONG CreateDisplayFont(HPS hps, LONG lcid, USHORT face, USHORT size, USHORT selection) {
  if (face >= FONT_FACE_COUNT || size >= FONT_SIZE_COUNT) {
    return 0;
  }
  LONG match = fontMatch[face][size];
  if (match == 0) {
    return 0;
  }
  fontAttrs.usRecordLength = sizeof(FATTRS);
  fontAttrs.fsSelection = selection;
  fontAttrs.lMatch = match;
  memcpy(fontAttrs.szFacename, fontFaces[face], strlen(fontFaces[face]) + 1);
  return GpiCreateLogFont(hps, NULL, lcid, &fontAttrs);
}
