// Colour calls: the logical colour table and the current colours.
#include "pmgpi/objects.h"

using namespace os2gpi;

// An LCOLF_CONSECRGB or LCOLF_INDRGB load that fails leaves the table as it was.
BOOL GpiCreateLogColorTable(HPS hps, ULONG flOptions, LONG lFormat, LONG lStart, LONG lCount, PLONG alTable) {
  PresentationSpace *ps = FindPS(hps);
  if (!ps) return FALSE;
  return SetLogColorTable(ps->colors, flOptions, lFormat, lStart, lCount, alTable);
}

BOOL GpiSetColor(HPS hps, LONG lColor) {
  PresentationSpace *ps = FindPS(hps);
  std::uint32_t rgb;
  // Resolving is only a check here: the RGB value is dropped and lColor itself stored, so it must
  // be resolved again when used, against the table loaded by then.
  if (!ps || !ResolveColor(ps->colors, lColor, ColorRole::Foreground, &rgb)) return FALSE;
  ps->color = lColor;
  return TRUE;
}

LONG GpiQueryColor(HPS hps) {
  PresentationSpace *ps = FindPS(hps);
  return ps ? ps->color : CLR_ERROR;
}

BOOL GpiSetBackColor(HPS hps, LONG lColor) {
  PresentationSpace *ps = FindPS(hps);
  std::uint32_t rgb;
  // As a background, CLR_DEFAULT resolves to white instead of black.
  if (!ps || !ResolveColor(ps->colors, lColor, ColorRole::Background, &rgb)) return FALSE;
  ps->backColor = lColor;
  return TRUE;
}

LONG GpiQueryBackColor(HPS hps) {
  PresentationSpace *ps = FindPS(hps);
  return ps ? ps->backColor : CLR_ERROR;
}
