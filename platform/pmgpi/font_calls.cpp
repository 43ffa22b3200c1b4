// Fonts and text: GpiQueryFonts, logical fonts and the character set, metrics, text
// drawing and its extent.
#include <algorithm>
#include <cctype>
#include <cstring>

#include "pmgpi/font_catalog.h"
#include "pmgpi/objects.h"

using namespace os2gpi;

namespace {

// Compares without regard to case. The loop stops at the end of the shorter name, so the last test
// is true only if both end there: "helv" equals "Helv", but "Helv" does not equal "Helvetica".
bool SameFace(PCSZ a, PCSZ b) {
  for (; *a && *b; ++a, ++b)
    if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b)))
      return false;
  return *a == *b;
}

}  // namespace

// On return *plReqFonts holds the number of records copied, and the result is how many matching
// fonts were left out. With 14 matches and room for 10, 10 are copied and 4 returned; asking for 0
// copies nothing and returns 14, which tells the caller how much room to make.
LONG GpiQueryFonts(HPS hps, ULONG flOptions, PCSZ pszFacename, PLONG plReqFonts, LONG lMetricsLength,
                   PFONTMETRICS afmMetrics) {
  if (!FindPS(hps) || !plReqFonts || *plReqFonts < 0 || lMetricsLength < 0) return GPI_ALTERROR;
  if (*plReqFonts > 0 && lMetricsLength > 0 && !afmMetrics) return GPI_ALTERROR;
  LONG found = 0, copied = 0;
  // Every font here is public; a query for private fonts alone finds none.
  if (flOptions & QF_PUBLIC) {
    for (const FONTMETRICS &fm : FontCatalog()) {
      if (pszFacename && !SameFace(pszFacename, fm.szFacename)) continue;
      if (copied < *plReqFonts && lMetricsLength > 0) {
        // Records lie lMetricsLength bytes apart, the caller's idea of the size. A shorter record
        // is cut off, and in a longer one the bytes past FONTMETRICS are left as they were.
        auto *to = reinterpret_cast<char *>(afmMetrics) + static_cast<std::size_t>(copied) * lMetricsLength;
        std::memcpy(to, &fm, std::min<std::size_t>(sizeof fm, static_cast<std::size_t>(lMetricsLength)));
        ++copied;
      }
      ++found;
    }
  }
  *plReqFonts = copied;
  return found - copied;
}

// The id must be from 1 to 254 and not yet in use; to bind it to another font, GpiDeleteSetId has
// to free it first.
LONG GpiCreateLogFont(HPS hps, PSTR8 pName, LONG lLcid, PFATTRS pfatAttrs) {
  PresentationSpace *ps = FindPS(hps);
  if (!ps || !pfatAttrs || lLcid < 1 || lLcid > 254 || ps->logicalFonts.contains(lLcid)) return GPI_ERROR;
  FATTRS attrs = *pfatAttrs;
  // Ends the name in the local copy, because SameFace reads on until it meets a zero byte.
  attrs.szFacename[FACESIZE - 1] = '\0';
  const Font *font = nullptr;
  if (attrs.lMatch != 0) {
    font = RealizeFont(attrs.lMatch, attrs.fsSelection);
    // A match number counts only if it leads to the face that was named; otherwise the font is
    // looked for by its attributes.
    if (font && !SameFace(font->Metrics().szFacename, attrs.szFacename)) font = nullptr;
  }
  if (!font) font = MatchFont(attrs);
  // The id is taken even when nothing matched. It then stands for the default font, and only
  // FONT_DEFAULT tells the caller so.
  ps->logicalFonts[lLcid] = {font ? font : &DefaultFont(), attrs.fsSelection};
  return font ? FONT_MATCH : FONT_DEFAULT;
}

BOOL GpiSetCharSet(HPS hps, LONG llcid) {
  PresentationSpace *ps = FindPS(hps);
  if (!ps || (llcid != LCID_DEFAULT && !ps->logicalFonts.contains(llcid))) return FALSE;
  ps->charSet = llcid;
  return TRUE;
}

LONG GpiQueryCharSet(HPS hps) {
  PresentationSpace *ps = FindPS(hps);
  return ps ? ps->charSet : -1;
}

BOOL GpiDeleteSetId(HPS hps, LONG lLcid) {
  PresentationSpace *ps = FindPS(hps);
  if (!ps || !ps->logicalFonts.erase(lLcid)) return FALSE;
  // Without this the current character set would name a font that is gone.
  if (ps->charSet == lLcid) ps->charSet = LCID_DEFAULT;
  return TRUE;
}

BOOL GpiQueryFontMetrics(HPS hps, LONG lMetricsLength, PFONTMETRICS pfmMetrics) {
  PresentationSpace *ps = FindPS(hps);
  if (!ps || !pfmMetrics || lMetricsLength < 0) return FALSE;
  const FONTMETRICS &fm = CurrentFont(*ps).Metrics();
  std::memcpy(pfmMetrics, &fm, std::min<std::size_t>(sizeof fm, static_cast<std::size_t>(lMetricsLength)));
  return TRUE;
}

LONG GpiCharStringAt(HPS hps, PPOINTL pptlPoint, LONG lCount, PCCH pchString) {
  PresentationSpace *ps = FindPS(hps);
  if (!ps || !pptlPoint || lCount < 0 || (lCount > 0 && !pchString)) return GPI_ERROR;
  // The start becomes the current position before anything is drawn, so it stays moved even if
  // GpiCharString then fails.
  ps->position = *pptlPoint;
  return GpiCharString(hps, lCount, pchString);
}

LONG GpiCharString(HPS hps, LONG lCount, PCCH pchString) {
  PresentationSpace *ps = FindPS(hps);
  if (!ps || lCount < 0 || (lCount > 0 && !pchString)) return GPI_ERROR;
  std::uint32_t rgb;
  if (!ForegroundRgb(*ps, &rgb)) return GPI_ERROR;
  // The position DrawText returns is kept, so the next string starts from there.
  ps->position = DrawText(CanvasToDraw(*ps), CurrentFont(*ps), ps->position, pchString, lCount, rgb,
                          CurrentSelection(*ps));
  return GPI_OK;
}

BOOL GpiQueryTextBox(HPS hps, LONG lCount1, PCCH pchString, LONG lCount2, PPOINTL aptlPoints) {
  PresentationSpace *ps = FindPS(hps);
  if (!ps || lCount1 < 0 || (lCount1 > 0 && !pchString) || lCount2 < 0 || lCount2 > TXTBOX_COUNT ||
      (lCount2 > 0 && !aptlPoints))
    return FALSE;
  const Font &font = CurrentFont(*ps);
  const FONTMETRICS &fm = font.Metrics();
  LONG width = font.TextWidth(pchString, lCount1);
  // Corners relative to the start of the text, y up: top left, bottom left, top right, bottom
  // right, then the point where following text would start. A width of 40, ascender 12 and
  // descender 3 give (0,12), (0,-3), (40,12), (40,-3), (40,0). A smaller lCount2 gets the first of
  // these.
  const POINTL box[TXTBOX_COUNT] = {{0, fm.lMaxAscender},
                                    {0, -fm.lMaxDescender},
                                    {width, fm.lMaxAscender},
                                    {width, -fm.lMaxDescender},
                                    {width, 0}};
  std::copy_n(box, lCount2, aptlPoints);
  return TRUE;
}

LONG os2gpi::CreateLogFontByName(HPS hps, LONG lcid, PCSZ facename, LONG points, USHORT fsSelection) {
  PresentationSpace *ps = FindPS(hps);
  if (!ps || lcid < 1 || lcid > 254 || ps->logicalFonts.contains(lcid)) return GPI_ERROR;
  // FontBySize takes tenths of a point, so 12 points are passed as 120.
  const Font *font = facename && points > 0 ? FontBySize(facename, points * 10, fsSelection) : nullptr;
  ps->logicalFonts[lcid] = {font ? font : &DefaultFont(), fsSelection};
  return font ? FONT_MATCH : FONT_DEFAULT;
}

BOOL os2gpi::SetDefaultFontByName(HPS hps, PCSZ facename, LONG points) {
  PresentationSpace *ps = FindPS(hps);
  // Null also stands for an unknown presentation space here, so one test covers each failure and
  // the old default font stays.
  const Font *font = ps && facename && points > 0 ? FontBySize(facename, points * 10, 0) : nullptr;
  if (!font) return FALSE;
  ps->defaultFont = font;
  return TRUE;
}
