// Sixteen pels (a cache line) at a time, in the compiler's portable vectors.
#include "pmgpi/pel_rows.h"

#include <algorithm>
#include <cstring>

namespace os2gpi {

namespace {

using Pels4 = std::uint32_t __attribute__((vector_size(16)));

Pels4 Load(const std::uint32_t *p) {
  Pels4 v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

bool AllZero(Pels4 v) {
  std::uint64_t halves[2];
  std::memcpy(halves, &v, sizeof halves);
  return (halves[0] | halves[1]) == 0;
}

}  // namespace

bool CopyChanged(std::uint32_t *dst, const std::uint32_t *src, LONG count, LONG *first, LONG *end) {
  constexpr LONG kBlock = 16;
  LONG low = count, high = 0, i = 0;
  for (; i + kBlock <= count; i += kBlock) {
    Pels4 diff = (Load(src + i) ^ Load(dst + i)) | (Load(src + i + 4) ^ Load(dst + i + 4)) |
                 (Load(src + i + 8) ^ Load(dst + i + 8)) | (Load(src + i + 12) ^ Load(dst + i + 12));
    if (AllZero(diff)) continue;
    std::memcpy(dst + i, src + i, kBlock * sizeof *dst);
    low = std::min(low, i);
    high = i + kBlock;
  }
  for (; i < count; ++i) {
    if (dst[i] == src[i]) continue;
    dst[i] = src[i];
    low = std::min(low, i);
    high = i + 1;
  }
  if (low >= high) return false;
  *first = low;
  *end = high;
  return true;
}

void ChangedBands::Changed(LONG y, LONG xLeft, LONG xRight) {
  if (open_ && (y == band_.yTop || y + 1 == band_.yBottom)) {
    band_ = {std::min(band_.xLeft, xLeft), std::min(band_.yBottom, y), std::max(band_.xRight, xRight),
             std::max(band_.yTop, y + 1)};
    return;
  }
  End();
  open_ = true;
  band_ = {xLeft, y, xRight, y + 1};
}

void ChangedBands::End() {
  if (open_ && changes_) changes_->Add(band_);
  open_ = false;
}

}  // namespace os2gpi
