// The row kernels against plain loops: rows of every width round the block sizes, at every
// alignment, with changes anywhere in them.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "pmgpi/pel_rows.h"

namespace {

// Compares CopyChanged and FillPelRows with results worked out one pel at a time. The rows sit at
// varying offsets in a larger buffer whose other pels hold kAround, so a write outside them shows
// up when the whole buffer is checked. Widths start at zero, and the offsets vary the alignment.
constexpr std::uint32_t kAround = 0x5A5A5A;  // the pels beside a row, which must stay

TEST(PelRows, CopyChangedCopiesTheRowAndTellsEveryChangedPel) {
  std::mt19937 random(7);
  for (int round = 0; round < 4000; ++round) {
    const LONG count = static_cast<LONG>(random() % 70), at = static_cast<LONG>(random() % 16);
    std::vector<std::uint32_t> src(static_cast<std::size_t>(count + 32), kAround), dst(src);
    for (LONG i = 0; i < count; ++i) src[at + i] = dst[at + i] = random() & 0xFFFFFF;
    // Zero to three flips; two on the same pel cancel out, so the expected answer is worked out
    // from the data below.
    for (int changes = static_cast<int>(random() % 4); changes > 0 && count > 0; --changes)
      src[at + random() % count] ^= 0x010101;
    const std::vector<std::uint32_t> before = dst;
    LONG first = -1, end = -1;
    const bool changed = os2gpi::CopyChanged(dst.data() + at, src.data() + at, count, &first, &end);
    ASSERT_EQ(dst, src) << "round " << round << ", " << count << " pels";
    bool any = false;
    for (LONG i = 0; i < count; ++i) {
      if (before[at + i] == src[at + i]) continue;
      any = true;
      // The span must cover each changed pel but may include unchanged ones.
      ASSERT_TRUE(changed && first <= i && i < end) << "round " << round << ", pel " << i << " of " << count;
    }
    ASSERT_EQ(changed, any) << "round " << round;
    if (changed) {
      ASSERT_TRUE(0 <= first && first < end && end <= count) << "round " << round;
    }
  }
}

TEST(PelRows, FillPelRowsSetsTheRowsAndNothingBesideThem) {
  for (LONG count = 0; count <= 40; ++count)
    for (LONG at = 0; at < 8; ++at) {
      const LONG stride = count + 11, rows = 3;
      // One row more than is filled, to catch a fill that runs on past the last.
      std::vector<std::uint32_t> pels(static_cast<std::size_t>(stride * (rows + 1)), kAround);
      os2gpi::FillPelRows(pels.data() + at, stride, rows, count, 0xABCDEF);
      for (LONG i = 0; i < static_cast<LONG>(pels.size()); ++i) {
        // With count 5 and at 2 the stride is 16: pel 17 is column -1, outside, and pel 18 is row
        // 1, column 0.
        const LONG row = i / stride, column = i % stride - at;
        const bool inside = row < rows && column >= 0 && column < count;
        ASSERT_EQ(pels[static_cast<std::size_t>(i)], inside ? 0xABCDEFu : kAround)
            << count << " pels from " << at << ": pel " << i;
      }
    }
}

}  // namespace
