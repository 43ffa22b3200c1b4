#include "pmgpi/objects.h"

#include <algorithm>
#include <climits>

namespace os2gpi {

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
  for (LONG i = 0; i < length; ++i) {
    const Glyph &g = font.GlyphFor(static_cast<unsigned char>(text[i]));
    std::int64_t x0 = penX + g.left;
    std::int64_t yTop = baseline + g.top - 1;
    bool visible = x0 + g.width > canvas.clip.xLeft && x0 < canvas.clip.xRight &&
                   yTop >= canvas.clip.yBottom && yTop - g.height < canvas.clip.yTop;
    for (int row = 0; visible && row < g.height; ++row) {
      std::int64_t y = yTop - row;
      if (y < canvas.clip.yBottom || y >= canvas.clip.yTop) continue;
      const std::uint8_t *ink = &g.ink[static_cast<std::size_t>(row) * g.width];
      for (int col = 0; col < g.width; ++col) {
        std::int64_t x = x0 + col;
        if (ink[col] && x >= canvas.clip.xLeft && x < canvas.clip.xRight)
          *canvas.At(static_cast<LONG>(x), static_cast<LONG>(y)) = rgb;
      }
    }
    penX += g.advance;
  }
  POINTL pen{static_cast<LONG>(std::clamp<std::int64_t>(penX, INT32_MIN, INT32_MAX)), start.y};
  const FONTMETRICS &fm = font.Metrics();
  auto clamp = [](std::int64_t v) {
    return static_cast<LONG>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
  };
  if ((selection & FATTR_SEL_UNDERSCORE) && pen.x > start.x) {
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
