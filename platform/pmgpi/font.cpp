#include "pmgpi/font.h"

namespace os2gpi {
namespace {
std::atomic<std::uint64_t> rendered{0};
}

std::uint64_t GlyphsRendered() { return rendered.load(); }

const Glyph &Font::GlyphFor(unsigned char code) const {
  std::lock_guard lock(mutex_);
  auto &slot = glyphs_[code];
  if (!slot) {
    slot = std::make_unique<const Glyph>(render_(code));
    rendered.fetch_add(1);
  }
  return *slot;
}

LONG Font::TextWidth(PCCH text, LONG length) const {
  LONG width = 0;
  for (LONG i = 0; i < length; ++i) width += GlyphFor(static_cast<unsigned char>(text[i])).advance;
  return width;
}

}  // namespace os2gpi
