// Sixteen pels (a cache line) at a time: in the compiler's portable vectors, and on x86-64
// processors that have them in AVX2's, chosen once at run time.
#include "pmgpi/pel_rows.h"

#include <algorithm>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace os2gpi {

namespace {

constexpr LONG kBlock = 16;

using Pels4 = std::uint32_t __attribute__((vector_size(16)));

Pels4 Load(const std::uint32_t *p) {
  Pels4 v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// Where a copy of count pels changed its target, gathered as the blocks and pels go.
struct ChangeSpan {
  LONG low, high = 0;
  explicit ChangeSpan(LONG count) : low(count) {}
  void Add(LONG from, LONG to) {
    low = std::min(low, from);
    high = to;
  }
  bool Tell(LONG *first, LONG *end) const {
    if (low >= high) return false;
    *first = low;
    *end = high;
    return true;
  }
};

// The pels after the last whole block, one at a time.
void CopyRest(std::uint32_t *dst, const std::uint32_t *src, LONG i, LONG count, ChangeSpan *span) {
  for (; i < count; ++i) {
    if (dst[i] == src[i]) continue;
    dst[i] = src[i];
    span->Add(i, i + 1);
  }
}

bool CopyChangedPlain(std::uint32_t *dst, const std::uint32_t *src, LONG count, LONG *first, LONG *end) {
  ChangeSpan span(count);
  LONG i = 0;
  for (; i + kBlock <= count; i += kBlock) {
    const std::uint32_t *s = src + i, *d = dst + i;
    Pels4 diff = (Load(s) ^ Load(d)) | (Load(s + 4) ^ Load(d + 4)) | (Load(s + 8) ^ Load(d + 8)) |
                 (Load(s + 12) ^ Load(d + 12));
    std::uint64_t halves[2];
    std::memcpy(halves, &diff, sizeof halves);
    if ((halves[0] | halves[1]) == 0) continue;
    std::memcpy(dst + i, s, kBlock * sizeof *dst);
    span.Add(i, i + kBlock);
  }
  CopyRest(dst, src, i, count, &span);
  return span.Tell(first, end);
}

void FillRowsPlain(std::uint32_t *dst, std::ptrdiff_t stride, LONG rows, LONG count, std::uint32_t pel) {
  for (LONG y = 0; y < rows; ++y, dst += stride) std::fill_n(dst, count, pel);
}

#if defined(__x86_64__)
// Copies a block of pels where it differs; whether it did.
__attribute__((target("avx2"))) inline bool CopyBlockAvx2(std::uint32_t *dst, const std::uint32_t *src) {
  const __m256i *s = reinterpret_cast<const __m256i *>(src);
  __m256i *d = reinterpret_cast<__m256i *>(dst);
  __m256i low = _mm256_loadu_si256(s), high = _mm256_loadu_si256(s + 1);
  __m256i diff = _mm256_or_si256(_mm256_xor_si256(low, _mm256_loadu_si256(d)),
                                 _mm256_xor_si256(high, _mm256_loadu_si256(d + 1)));
  if (_mm256_testz_si256(diff, diff)) return false;
  _mm256_storeu_si256(d, low);
  _mm256_storeu_si256(d + 1, high);
  return true;
}

__attribute__((target("avx2"))) bool CopyChangedAvx2(std::uint32_t *dst, const std::uint32_t *src, LONG count,
                                                     LONG *first, LONG *end) {
  ChangeSpan span(count);
  LONG i = 0;
  for (; i + kBlock <= count; i += kBlock)
    if (CopyBlockAvx2(dst + i, src + i)) span.Add(i, i + kBlock);
  // The pels after the last whole block, as the block that ends with them: it overlaps
  // the one before, whose pels are copied already and so compare equal.
  if (i < count && count >= kBlock) {
    if (CopyBlockAvx2(dst + count - kBlock, src + count - kBlock)) span.Add(count - kBlock, count);
  } else {
    CopyRest(dst, src, i, count, &span);
  }
  return span.Tell(first, end);
}

__attribute__((target("avx2"))) void FillRowsAvx2(std::uint32_t *dst, std::ptrdiff_t stride, LONG rows,
                                                  LONG count, std::uint32_t pel) {
  const __m256i eight = _mm256_set1_epi32(static_cast<int>(pel));
  for (LONG y = 0; y < rows; ++y, dst += stride) {
    if (count < 8) {
      for (LONG i = 0; i < count; ++i) dst[i] = pel;
      continue;
    }
    LONG i = 0;
    for (; i + kBlock <= count; i += kBlock) {
      _mm256_storeu_si256(reinterpret_cast<__m256i *>(dst + i), eight);
      _mm256_storeu_si256(reinterpret_cast<__m256i *>(dst + i + 8), eight);
    }
    // The rest as eight pels or two that end with the row, overlapping those before.
    if (i + 8 < count) _mm256_storeu_si256(reinterpret_cast<__m256i *>(dst + i), eight);
    if (i < count) _mm256_storeu_si256(reinterpret_cast<__m256i *>(dst + count - 8), eight);
  }
}
#endif

struct Kernels {
  bool (*copyChanged)(std::uint32_t *, const std::uint32_t *, LONG, LONG *, LONG *);
  void (*fillRows)(std::uint32_t *, std::ptrdiff_t, LONG, LONG, std::uint32_t);
};

Kernels Choose() {
#if defined(__x86_64__)
  __builtin_cpu_init();
  if (__builtin_cpu_supports("avx2")) return {CopyChangedAvx2, FillRowsAvx2};
#endif
  return {CopyChangedPlain, FillRowsPlain};
}

const Kernels &TheKernels() {
  static const Kernels kernels = Choose();
  return kernels;
}

}  // namespace

bool CopyChanged(std::uint32_t *dst, const std::uint32_t *src, LONG count, LONG *first, LONG *end) {
  return TheKernels().copyChanged(dst, src, count, first, end);
}

void FillPelRows(std::uint32_t *dst, std::ptrdiff_t stride, LONG rows, LONG count, std::uint32_t pel) {
  TheKernels().fillRows(dst, stride, rows, count, pel);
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
