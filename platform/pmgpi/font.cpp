/*
 * Renders glyphs on first use and keeps them for drawing and measuring alike. GlyphFor looks first
 * without the lock; on a miss it renders, adds the ink runs and publishes the pointer under the
 * lock. TextWidth goes through it too, so measuring text also fills the cache.
 */
#include "pmgpi/font.h"

#include <algorithm>

namespace os2gpi {
namespace {

std::atomic<std::uint64_t> rendered{0};

// The runs of ink along each row of a rendered glyph.
void MakeRuns(Glyph *glyph) {
  glyph->runs.clear();
  if (glyph->width <= 0 ||
      glyph->ink.size() < static_cast<std::size_t>(glyph->width) * std::max(glyph->height, 0))
    return;
  for (int row = 0; row < glyph->height; ++row) {
    const std::uint8_t *ink = &glyph->ink[static_cast<std::size_t>(row) * glyph->width];
    // Ink 0 1 1 0 1 gives two runs: column 1 length 2, column 4 length 1.
    for (int col = 0; col < glyph->width;) {
      if (!ink[col]) {
        ++col;
        continue;
      }
      int end = col;
      while (end < glyph->width && ink[end]) ++end;
      glyph->runs.push_back({row, col, end - col});
      col = end;
    }
  }
}

}  // namespace

std::uint64_t GlyphsRendered() { return rendered.load(); }

const Glyph &Font::GlyphFor(unsigned char code) const {
  if (const Glyph *ready = ready_[code].load(std::memory_order_acquire)) return *ready;
  std::lock_guard lock(mutex_);
  auto &slot = glyphs_[code];
  // Another thread may have rendered the glyph while this one waited for the lock.
  if (!slot) {
    auto glyph = std::make_unique<Glyph>(render_(code));
    MakeRuns(glyph.get());
    slot = std::move(glyph);
    // Stored only now, since a reader without the lock must find the runs already made.
    ready_[code].store(slot.get(), std::memory_order_release);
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
