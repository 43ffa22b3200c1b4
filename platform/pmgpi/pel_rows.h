// Row kernels of the fills and blits: a row of one pel, a copy that tells where it changed
// its target, and the bands that the changed parts of consecutive rows make.
#pragma once

#include <cstdint>

#include "pmgpi/window_ps.h"

namespace os2gpi {

// Sets count pels from dst on to pel, on each of rows rows stride pels apart.
void FillPelRows(std::uint32_t *dst, std::ptrdiff_t stride, LONG rows, LONG count, std::uint32_t pel);

// Copies count pels from src to dst (which must not overlap) and returns whether any of
// dst changed; [*first, *end) then holds every changed pel, rounded out to a block of 16.
bool CopyChanged(std::uint32_t *dst, const std::uint32_t *src, LONG count, LONG *first, LONG *end);

// Gathers the changed parts of consecutive rows, rows given in order upward or downward,
// into one rectangle a band, added to changes as each band ends.
class ChangedBands {
 public:
  explicit ChangedBands(ChangedRects *changes) : changes_(changes) {}
  ~ChangedBands() { End(); }
  ChangedBands(const ChangedBands &) = delete;
  ChangedBands &operator=(const ChangedBands &) = delete;

  void Unchanged() { End(); }
  void Changed(LONG y, LONG xLeft, LONG xRight);

 private:
  void End();

  ChangedRects *changes_;
  bool open_ = false;
  RECTL band_{};
};

}  // namespace os2gpi
