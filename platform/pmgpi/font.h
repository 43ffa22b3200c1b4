// A realised font: its metrics and its glyphs, each rendered once on first use and kept
// for the life of the process, so drawing text again rasterises nothing.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "os2.h"

namespace os2gpi {

// A monochrome glyph: width x height ink flags, row 0 at the top. Row 0 lies `top` pel
// rows above the baseline row (the baseline row is row top - 1 of the glyph, counting
// from 0), column 0 `left` pels right of the pen.
struct Glyph {
  int width = 0;
  int height = 0;
  int left = 0;
  int top = 0;
  int advance = 0;
  std::vector<std::uint8_t> ink;
  // The ink as runs along its rows, top row first: what drawing reads. Made from ink when
  // the font keeps the glyph.
  struct Run {
    int row, col, length;
  };
  std::vector<Run> runs;
};

class Font {
 public:
  using Renderer = std::function<Glyph(unsigned char code)>;
  Font(const FONTMETRICS &metrics, Renderer render) : metrics_(metrics), render_(std::move(render)) {}

  const FONTMETRICS &Metrics() const { return metrics_; }
  const Glyph &GlyphFor(unsigned char code) const;
  LONG TextWidth(PCCH text, LONG length) const;

 private:
  FONTMETRICS metrics_;
  Renderer render_;
  mutable std::mutex mutex_;  // held while a glyph is rendered
  mutable std::array<std::unique_ptr<const Glyph>, 256> glyphs_;
  // Each glyph once it is rendered, read without the lock: text is drawn a glyph at a time.
  mutable std::array<std::atomic<const Glyph *>, 256> ready_{};
};

// How many glyphs have been rendered since the process began (for the cache's tests).
std::uint64_t GlyphsRendered();

// The built-in raster font: the default font of every presentation space and the
// fallback when no installed font answers.
const Font &DefaultFont();

}  // namespace os2gpi
