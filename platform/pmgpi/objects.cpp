/*
 * Finds the font and selection a presentation space writes with, and draws text as horizontal runs
 * of one colour within a canvas's clip. CurrentFont and CurrentSelection look up the same charSet,
 * so they agree on the logical font. DrawText draws the glyphs first, then any underscore and
 * strikeout across the whole advance, and returns where the pen stopped.
 */
#include "pmgpi/objects.h"

#include <algorithm>
#include <climits>

namespace os2gpi {

// A charSet with no logical font falls back to the space's own default font, then to the general
// one.
const Font &CurrentFont(const PresentationSpace &ps) {
  auto it = ps.logicalFonts.find(ps.charSet);
  if (it != ps.logicalFonts.end()) return *it->second.font;
  return ps.defaultFont ? *ps.defaultFont : DefaultFont();
}

USHORT CurrentSelection(const PresentationSpace &ps) {
  auto it = ps.logicalFonts.find(ps.charSet);
  return it == ps.logicalFonts.end() ? 0 : it->second.selection;
}

POINTL DrawText(const Canvas &canvas, const Font &font, POINTL start, PCCH text, LONG length,
                std::uint32_t rgb, USHORT selection) {
  // The pen runs in 64 bits: text may start anywhere a LONG reaches and run past it.
  std::int64_t penX = start.x;
  const std::int64_t baseline = start.y;
  const RECTL &clip = canvas.clip;
  for (LONG i = 0; i < length; ++i) {
    const Glyph &g = font.GlyphFor(static_cast<unsigned char>(text[i]));
    std::int64_t x0 = penX + g.left;
    // y grows upwards, and a glyph's top counts rows above the baseline: with baseline 10, top 9
    // and height 9 it covers rows 18 down to 10.
    std::int64_t yTop = baseline + g.top - 1;
    penX += g.advance;
    // The pen has already advanced, so a glyph skipped here still takes up its width. The clip's
    // right and top edges are exclusive.
    if (g.runs.empty() || x0 + g.width <= clip.xLeft || x0 >= clip.xRight || yTop < clip.yBottom ||
        yTop - g.height >= clip.yTop)
      continue;
    if (x0 >= clip.xLeft && x0 + g.width <= clip.xRight && yTop - g.height + 1 >= clip.yBottom &&
        yTop < clip.yTop) {  // the whole glyph inside the clip, as nearly every one is
      // Rows are stored top down, so adding canvas.width moves one row down the picture.
      std::uint32_t *const topLeft = canvas.At(static_cast<LONG>(x0), static_cast<LONG>(yTop));
      for (const Glyph::Run &run : g.runs)
        std::fill_n(topLeft + static_cast<std::ptrdiff_t>(run.row) * canvas.width + run.col, run.length, rgb);
      continue;
    }
    for (const Glyph::Run &run : g.runs) {
      std::int64_t y = yTop - run.row;
      if (y < clip.yBottom || y >= clip.yTop) continue;
      // Cuts the run to the clip: a run of 5 pels from -3 with xLeft 0 keeps 0 and 1.
      std::int64_t from = std::max<std::int64_t>(x0 + run.col, clip.xLeft);
      std::int64_t to = std::min<std::int64_t>(x0 + run.col + run.length, clip.xRight);
      if (from < to) std::fill_n(canvas.At(static_cast<LONG>(from), static_cast<LONG>(y)), to - from, rgb);
    }
  }
  POINTL pen{static_cast<LONG>(std::clamp<std::int64_t>(penX, INT32_MIN, INT32_MAX)), start.y};
  const FONTMETRICS &fm = font.Metrics();
  auto clamp = [](std::int64_t v) {
    return static_cast<LONG>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
  };
  if ((selection & FATTR_SEL_UNDERSCORE) && pen.x > start.x) {
    // With baseline 20, position 2 and size 1 the rectangle runs from 18 to 19; a larger size
    // extends it downwards, whereas a strikeout grows upwards.
    std::int64_t top = baseline - fm.lUnderscorePosition;
    std::int64_t size = std::max<LONG>(fm.lUnderscoreSize, 1);
    FillRect(canvas, RECTL{start.x, clamp(top - size + 1), pen.x, clamp(top + 1)}, rgb);
  }
  if ((selection & FATTR_SEL_STRIKEOUT) && pen.x > start.x) {
    std::int64_t bottom = baseline + fm.lStrikeoutPosition;
    std::int64_t size = std::max<LONG>(fm.lStrikeoutSize, 1);
    FillRect(canvas, RECTL{start.x, clamp(bottom), pen.x, clamp(bottom + size)}, rgb);
  }
  return pen;
}

}  // namespace os2gpi
