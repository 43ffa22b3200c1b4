/*
 * Offers a fixed set of PM face names, backed by whatever font files are found for them, and opens
 * the fonts on demand. The first request builds a catalogue of metrics; lookups by match number,
 * size or attributes then choose a face and size and end in Realize, which keeps each font it
 * opens. The current catalogue is shared by all threads, so the exported functions take
 * catalogMutex and the helpers that touch it rely on their caller holding it. Reloading puts a new
 * catalogue in place and keeps the old one, so pointers already handed out stay valid.
 */
#include "pmgpi/font_catalog.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <tuple>

#include "pmgpi/font_files.h"
#include "pmgpi/freetype_font.h"

namespace os2gpi {
namespace {

// PM's face names and the fontconfig families that stand in for them.
struct FaceAlias {
  const char *pmName;
  const char *family;
};
constexpr FaceAlias kFaces[] = {
    {"Helv", "sans-serif"},
    {"Courier", "monospace"},
    {"Tms Rmn", "serif"},
    {"System Proportional", "sans-serif"},
    {"System Monospaced", "monospace"},
};
// In tenths of a point: 80 is 8 points.
constexpr LONG kRasterSizes[] = {80, 100, 120, 140, 180, 240};
constexpr LONG kOutlineSize = 120;  // the outline form's metrics are given at 12 points

constexpr USHORT kBoldItalic = FATTR_SEL_BOLD | FATTR_SEL_ITALIC;

struct Entry {
  std::size_t face;  // index into kFaces
  LONG decipoints;
  bool outline;
};

// metrics and entries are filled together, so index i describes the same font in both.
struct Catalog {
  std::vector<FONTMETRICS> metrics;  // lMatch = index + 1
  std::vector<Entry> entries;
  std::vector<bool> installed;  // per face
  // Realised fonts by face, size, outline form and bold/italic.
  std::map<std::tuple<std::size_t, LONG, bool, USHORT>, std::unique_ptr<Font>> fonts;
};

std::mutex catalogMutex;
// Never destroyed: earlier catalogues are kept too, since their fonts may still be in use.
Catalog *current = nullptr;
auto *retired = new std::vector<Catalog *>;

bool SameFace(const char *a, const char *b) {
  for (; *a && *b; ++a, ++b)
    if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b)))
      return false;
  return *a == *b;
}

// Puts the PM name over the one read from the file, so that programs find the face they asked for.
// At most FACESIZE - 1 characters are copied, and the last byte is left alone.
void Name(FONTMETRICS *fm, const char *name) {
  std::strncpy(fm->szFamilyname, name, FACESIZE - 1);
  std::strncpy(fm->szFacename, name, FACESIZE - 1);
}

Catalog *Build(bool reload) {
  auto *catalog = new Catalog;
  catalog->installed.assign(std::size(kFaces), false);
  for (std::size_t f = 0; f < std::size(kFaces); ++f) {
    // Only the first face carries the reload request, so one Build makes it at most once.
    std::optional<FontFile> file = FindFontFile(kFaces[f].family, false, false, reload && f == 0);
    if (!file) continue;
    std::vector<FONTMETRICS> found;
    for (LONG size : kRasterSizes) {
      FONTMETRICS fm{};
      if (!ReadFontMetrics(*file, size, &fm)) break;
      found.push_back(fm);
    }
    FONTMETRICS outline{};
    // A face is offered completely or not at all: one size that cannot be read leaves found short,
    // and the face is skipped.
    if (found.size() != std::size(kRasterSizes) || !ReadFontMetrics(*file, kOutlineSize, &outline)) continue;
    outline.fsDefn = FM_DEFN_OUTLINE;
    outline.sMinimumPointSize = 10;
    outline.sMaximumPointSize = 7200;
    found.push_back(outline);
    catalog->installed[f] = true;
    for (std::size_t i = 0; i < found.size(); ++i) {
      Name(&found[i], kFaces[f].pmName);
      // Numbers start at 1, as GpiCreateLogFont takes 0 to mean that no match is given. Each
      // installed face takes seven, six raster sizes and the outline form: the first has 1 to 7,
      // the second 8 to 14.
      found[i].lMatch = static_cast<LONG>(catalog->metrics.size() + 1);
      catalog->metrics.push_back(found[i]);
      bool isOutline = i == std::size(kRasterSizes);
      catalog->entries.push_back({f, isOutline ? kOutlineSize : kRasterSizes[i], isOutline});
    }
  }
  return catalog;
}

Catalog &Current() {
  if (!current) current = Build(false);
  return *current;
}

// The realised font of face f at decipoints; caller holds catalogMutex.
const Font *Realize(Catalog &catalog, std::size_t f, LONG decipoints, bool outline, USHORT selection) {
  if (!catalog.installed[f] || decipoints <= 0 || decipoints > 7200) return nullptr;
  // Other selection bits are dropped before the key is made, so requests that differ only in those
  // share one font.
  selection &= kBoldItalic;
  auto key = std::make_tuple(f, decipoints, outline, selection);
  auto it = catalog.fonts.find(key);
  if (it != catalog.fonts.end()) return it->second.get();
  bool bold = selection & FATTR_SEL_BOLD, italic = selection & FATTR_SEL_ITALIC;
  // Looked up again because Build asked only for the plain style; bold or italic may lie in
  // another file.
  std::optional<FontFile> file = FindFontFile(kFaces[f].family, bold, italic);
  FONTMETRICS fm{};
  if (!file || !ReadFontMetrics(*file, decipoints, &fm)) return nullptr;
  Name(&fm, kFaces[f].pmName);
  fm.fsDefn = outline ? FM_DEFN_OUTLINE : 0;
  // Only a size the catalogue lists gets its match number here: the outline form at 120 does, at
  // 150 it does not.
  for (std::size_t i = 0; i < catalog.entries.size(); ++i) {
    const Entry &e = catalog.entries[i];
    if (e.face == f && e.decipoints == decipoints && e.outline == outline)
      fm.lMatch = static_cast<LONG>(i + 1);
  }
  std::unique_ptr<Font> font = OpenFreeTypeFont(*file, decipoints, fm);
  const Font *result = font.get();
  // A font that fails to open is not remembered, so the next request tries again.
  if (font) catalog.fonts.emplace(key, std::move(font));
  return result;
}

std::optional<std::size_t> FaceIndex(const char *name) {
  for (std::size_t f = 0; f < std::size(kFaces); ++f)
    if (SameFace(name, kFaces[f].pmName)) return f;
  return std::nullopt;
}

}  // namespace

// The span is used after the lock is released. That works because a catalogue's metrics do not
// change once built and the catalogue is never freed, though after ReloadFonts an earlier span
// still shows the old list.
std::span<const FONTMETRICS> FontCatalog() {
  std::lock_guard lock(catalogMutex);
  return Current().metrics;
}

const Font *RealizeFont(LONG match, USHORT fsSelection) {
  std::lock_guard lock(catalogMutex);
  Catalog &catalog = Current();
  // Match numbers belong to the current catalogue: if a reload finds other faces installed, the
  // same number may lead to another font.
  if (match < 1 || static_cast<std::size_t>(match) > catalog.entries.size()) return nullptr;
  const Entry &e = catalog.entries[static_cast<std::size_t>(match - 1)];
  return Realize(catalog, e.face, e.decipoints, e.outline, fsSelection);
}

const Font *FontBySize(PCSZ facename, LONG decipoints, USHORT fsSelection) {
  std::lock_guard lock(catalogMutex);
  std::optional<std::size_t> f = FaceIndex(facename);
  if (!f) return nullptr;
  // A listed size gets the raster form and any other the outline form: 100 is raster, 150 outline.
  bool raster =
      std::find(std::begin(kRasterSizes), std::end(kRasterSizes), decipoints) != std::end(kRasterSizes);
  return Realize(Current(), *f, decipoints, !raster, fsSelection);
}

const Font *MatchFont(const FATTRS &attrs) {
  std::lock_guard lock(catalogMutex);
  std::optional<std::size_t> f = FaceIndex(attrs.szFacename);
  if (!f) return nullptr;
  Catalog &catalog = Current();
  // A height of 0 also asks for the outline form. Each face has just one such entry, so the result
  // is the 12 point font.
  bool wantOutline = (attrs.fsFontUse & FATTR_FONTUSE_OUTLINE) || attrs.lMaxBaselineExt == 0;
  for (std::size_t i = 0; i < catalog.entries.size(); ++i) {
    const Entry &e = catalog.entries[i];
    const FONTMETRICS &fm = catalog.metrics[i];
    if (e.face != *f || e.outline != wantOutline) continue;
    // Raster fonts must have exactly the height asked for; the width counts only if it is not 0.
    if (!wantOutline && (fm.lMaxBaselineExt != attrs.lMaxBaselineExt ||
                         (attrs.lAveCharWidth && fm.lAveCharWidth != attrs.lAveCharWidth)))
      continue;
    return Realize(catalog, e.face, e.decipoints, e.outline, attrs.fsSelection);
  }
  return nullptr;
}

void ReloadFonts() {
  std::lock_guard lock(catalogMutex);
  if (current) retired->push_back(current);
  // The new catalogue starts with no realised fonts, so later requests open their files anew.
  current = Build(true);
}

}  // namespace os2gpi
