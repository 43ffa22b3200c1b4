/*
 * Measures font files and opens them as fonts with hinted monochrome glyphs. ReadFontMetrics opens
 * a face, fills in the metrics, closes it and caches the result; OpenFreeTypeFont opens a face of
 * its own and hands it to a Font whose glyph function calls Render later. Both go through
 * OpenSized, so measuring and drawing use the same size. One non-recursive mutex covers the
 * library, the faces and the cache, so it matters which helpers lock it themselves and which
 * expect it held.
 */
#include "pmgpi/freetype_font.h"
#include "pmgpi/code_page.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include FT_ADVANCES_H

#include <algorithm>
#include <map>
#include <mutex>
#include <string>
#include <tuple>

namespace os2gpi {
namespace {

// FreeType's library and faces are not thread-safe; every FreeType call holds this.
std::mutex freetypeMutex;

// The first call decides: a failed initialisation is kept as null and not tried again, and
// OpenSized then returns nullptr.
FT_Library Library() {
  static FT_Library library = [] {
    FT_Library lib = nullptr;
    if (FT_Init_FreeType(&lib) != 0) lib = nullptr;
    return lib;
  }();
  return library;
}

char32_t ToUnicode(unsigned char code) { return UnicodeOfCode(code); }

// FreeType's 26.6 values count 64ths of a pel, so adding 32 rounds to the nearest: 95 gives 1 and
// 96 gives 2. Ceil26 rounds up instead: 64 gives 1 and 65 gives 2.
LONG Round26(FT_Pos v) { return static_cast<LONG>((v + 32) >> 6); }
LONG Ceil26(FT_Pos v) { return static_cast<LONG>((v + 63) >> 6); }

// Locks for itself, so the last reference to a face must not be dropped while freetypeMutex is
// held. Code already holding the lock calls FT_Done_Face directly.
struct FaceCloser {
  void operator()(FT_Face face) const {
    std::lock_guard lock(freetypeMutex);
    FT_Done_Face(face);
  }
};
using FacePtr = std::shared_ptr<FT_FaceRec_>;

// Opens file with its size set for decipoints at the display's resolution. Caller holds
// freetypeMutex.
FT_Face OpenSized(const FontFile &file, LONG decipoints) {
  FT_Library lib = Library();
  FT_Face face = nullptr;
  if (!lib || FT_New_Face(lib, file.path.c_str(), file.index, &face) != 0) return nullptr;
  // The size is passed in 64ths of a point: 120 decipoints become 768, which is 12 points or 16
  // pels at 96 DPI. A width of 0 means the same as the height.
  if (FT_Set_Char_Size(face, 0, decipoints * 64 / 10, kFontResolution, kFontResolution) != 0) {
    FT_Done_Face(face);
    return nullptr;
  }
  return face;
}

// The widest advance over every character the font draws, and the average advance over
// the printable ASCII characters that text mostly consists of, in pels, hinted as the
// glyphs are drawn.
void Advances(FT_Face face, LONG *widest, LONG *average) {
  LONG max = 0, sum = 0, count = 0;
  for (int code = 0x20; code <= 0xFF; ++code) {
    FT_UInt index = FT_Get_Char_Index(face, ToUnicode(static_cast<unsigned char>(code)));
    FT_Fixed units = 0;
    if (index == 0 || FT_Get_Advance(face, index, FT_LOAD_DEFAULT | FT_LOAD_TARGET_MONO, &units) != 0)
      continue;
    // Advances come in 16.16 fixed point; adding half a pel, 0x8000, rounds to the nearest.
    LONG pels = static_cast<LONG>((units + 0x8000) >> 16);
    max = std::max(max, pels);
    if (code < 0x7F) sum += pels, ++count;
  }
  *widest = max;
  *average = count ? (sum + count / 2) / count : 0;
}

void FillMetrics(FT_Face face, LONG decipoints, FONTMETRICS *fm) {
  const FT_Size_Metrics &m = face->size->metrics;
  // FreeType gives the descender as negative below the baseline, so it is negated first. Rounding
  // both up keeps a partly covered row inside the cell.
  LONG ascent = Ceil26(m.ascender), descent = Ceil26(-m.descender);
  LONG em = m.y_ppem;
  auto *os2 = static_cast<TT_OS2 *>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  fm->usCodePage = 850;
  fm->lEmHeight = em;
  fm->lMaxAscender = ascent;
  fm->lMaxDescender = descent;
  fm->lMaxBaselineExt = ascent + descent;
  // With ascent 15, descent 4 and em 16 this is 3; a cell smaller than the em gives 0.
  fm->lInternalLeading = std::max<LONG>(0, ascent + descent - em);
  fm->lExternalLeading = std::max<LONG>(0, Round26(m.height) - (ascent + descent));
  fm->lXHeight =
      os2 && os2->version >= 2 && os2->sxHeight ? Round26(FT_MulFix(os2->sxHeight, m.y_scale)) : em / 2;
  fm->lLowerCaseAscent = ascent;
  fm->lLowerCaseDescent = descent;
  Advances(face, &fm->lMaxCharInc, &fm->lAveCharWidth);
  fm->lEmInc = m.x_ppem;
  // Brings the file's scale of hundreds down to 1 to 9, so 400 becomes 4 and 700 becomes 7. A font
  // without an OS/2 table gets the middle value, 5.
  fm->usWeightClass = static_cast<USHORT>(os2 ? std::clamp(os2->usWeightClass / 100, 1, 9) : 5);
  fm->usWidthClass = static_cast<USHORT>(os2 ? std::clamp<int>(os2->usWidthClass, 1, 9) : 5);
  fm->sXDeviceRes = kFontResolution;
  fm->sYDeviceRes = kFontResolution;
  fm->sFirstChar = 0x20;
  fm->sLastChar = 0xFF;
  // Counted from sFirstChar, so '?' is 31 and the break character 0 below is the space.
  fm->sDefaultChar = '?' - 0x20;
  fm->sBreakChar = 0;
  fm->sNominalPointSize = static_cast<SHORT>(decipoints);
  fm->sMinimumPointSize = static_cast<SHORT>(decipoints);
  fm->sMaximumPointSize = static_cast<SHORT>(decipoints);
  fm->fsType = FT_IS_FIXED_WIDTH(face) ? 0x0001 : 0;
  fm->fsSelection = static_cast<USHORT>(((face->style_flags & FT_STYLE_FLAG_ITALIC) ? 0x0001 : 0) |
                                        ((face->style_flags & FT_STYLE_FLAG_BOLD) ? 0x0020 : 0));
  fm->lUnderscoreSize = std::max<LONG>(1, Round26(FT_MulFix(face->underline_thickness, m.y_scale)));
  // FreeType's underline position is negative below the baseline; negated, it is the distance down
  // that DrawText subtracts. At least 1 keeps the line off the baseline.
  fm->lUnderscorePosition = std::max<LONG>(1, Round26(FT_MulFix(-face->underline_position, m.y_scale)));
  fm->lStrikeoutSize = fm->lUnderscoreSize;
  fm->lStrikeoutPosition = fm->lXHeight / 2;
}

// Takes the lock itself, as it runs when a glyph is asked for, long after OpenFreeTypeFont has let
// go. The face has a single glyph slot that the next load overwrites, so the pels are copied out
// before the lock ends.
Glyph Render(FT_Face face, unsigned char code) {
  Glyph glyph;
  std::lock_guard lock(freetypeMutex);
  FT_UInt index = FT_Get_Char_Index(face, ToUnicode(code));
  if (index == 0) index = FT_Get_Char_Index(face, '?');
  if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT | FT_LOAD_TARGET_MONO) != 0) return glyph;
  FT_GlyphSlot slot = face->glyph;
  if (slot->format != FT_GLYPH_FORMAT_BITMAP && FT_Render_Glyph(slot, FT_RENDER_MODE_MONO) != 0) return glyph;
  const FT_Bitmap &bm = slot->bitmap;
  // Set before the bitmap is checked, so that a character without ink, such as a space, still
  // moves the pen.
  glyph.advance = Round26(slot->advance.x);
  glyph.left = slot->bitmap_left;
  glyph.top = slot->bitmap_top;
  if (bm.pixel_mode != FT_PIXEL_MODE_MONO || !bm.buffer) return glyph;
  glyph.width = static_cast<int>(bm.width);
  glyph.height = static_cast<int>(bm.rows);
  glyph.ink.resize(static_cast<std::size_t>(glyph.width) * glyph.height);
  int pitch = bm.pitch < 0 ? -bm.pitch : bm.pitch;
  for (int row = 0; row < glyph.height; ++row) {
    const unsigned char *bits = bm.buffer + static_cast<std::ptrdiff_t>(row) * pitch;
    // Pels are packed eight to a byte, leftmost in the highest bit: column 10 is bit 5 of byte 1.
    // Each becomes one element of ink, 0 or 1.
    for (int col = 0; col < glyph.width; ++col)
      glyph.ink[static_cast<std::size_t>(row) * glyph.width + col] = (bits[col >> 3] >> (7 - (col & 7))) & 1;
  }
  return glyph;
}

}  // namespace

// Measuring a size walks every glyph's hinted advance, so each file and size is measured
// once (several PM faces share a file, and realising a font measures it again).
bool ReadFontMetrics(const FontFile &file, LONG decipoints, FONTMETRICS *fm) {
  std::lock_guard lock(freetypeMutex);
  // Guarded by freetypeMutex and held by a pointer that is not deleted, so no destructor runs at
  // exit.
  static auto *measured = new std::map<std::tuple<std::string, int, LONG>, FONTMETRICS>;
  auto key = std::make_tuple(file.path, file.index, decipoints);
  if (auto it = measured->find(key); it != measured->end()) {
    *fm = it->second;
    return true;
  }
  FT_Face face = OpenSized(file, decipoints);
  // A failure is not cached, so a later call tries the file again.
  if (!face) return false;
  FONTMETRICS result{};
  FillMetrics(face, decipoints, &result);
  FT_Done_Face(face);
  measured->emplace(key, result);
  *fm = result;
  return true;
}

std::unique_ptr<Font> OpenFreeTypeFont(const FontFile &file, LONG decipoints, const FONTMETRICS &fm) {
  FacePtr face;
  {
    std::lock_guard lock(freetypeMutex);
    FT_Face raw = OpenSized(file, decipoints);
    if (!raw) return nullptr;
    face = FacePtr(raw, FaceCloser{});
  }
  // The captured pointer shares ownership of the face, which stays open while the glyph function
  // or a copy of it exists.
  return std::make_unique<Font>(fm, [face](unsigned char code) { return Render(face.get(), code); });
}

}  // namespace os2gpi
