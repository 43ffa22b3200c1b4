// Four pels at a time, in the compiler's portable vectors, which any target turns into its
// own vector instructions.
#include "pmwin/compose_rows.h"

#include <algorithm>
#include <cstring>

#include "pmwin/compositor.h"

namespace os2win {

namespace {

using Pels4 = std::uint32_t __attribute__((vector_size(16)));
constexpr LONG kLanes = 4;

Pels4 Load(const std::uint32_t *p) {
  Pels4 v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// Whether every lane of v is zero.
bool AllZero(Pels4 v) {
  std::uint64_t halves[2];
  std::memcpy(halves, &v, sizeof halves);
  return (halves[0] | halves[1]) == 0;
}

// The pels a window's picture shows over what is there: the top-level window's own row lies
// at the bottom, so its unpainted pels become white; anywhere else they leave what is there.
template <bool Bottom>
std::uint32_t Over(std::uint32_t src, std::uint32_t dst) {
  return IsUnpainted(src) ? (Bottom ? kUnpaintedTopLevel : dst) : src;
}
template <bool Bottom>
Pels4 Over(Pels4 src, Pels4 dst) {
  Pels4 unpainted = reinterpret_cast<Pels4>((src >> 24) != 0);  // all ones where unpainted
  Pels4 under = Bottom ? Pels4{} + kUnpaintedTopLevel : dst;
  return (src & ~unpainted) | (under & unpainted);
}

// Whether none of the pels whose or is v is unpainted.
bool AllPainted(Pels4 v) {
  std::uint64_t halves[2];
  std::memcpy(halves, &v, sizeof halves);
  return ((halves[0] | halves[1]) & 0xFF000000FF000000u) == 0;
}

// How a row of a window's picture goes onto the composed picture, a cache line of pels (16)
// at a time. A line with no unpainted pel, the common case, is the source as it is; only
// a line with some goes through Over. Onto the window's own composed picture every pel is
// stored. Onto a picture that the display reads too (the driver's own), a line is stored
// only where it changes, because a store to a line the display has read must first take
// it back from the display's cache, and a repaint mostly gives the pels that were there
// already. Either way the row's source pels are or-ed into *seen, whose top byte then
// tells whether any of them was unpainted.
template <bool Bottom, bool Shared>
void ComposeRowOf(const std::uint32_t *src, std::uint32_t *dst, LONG count, std::uint32_t *seen) {
  constexpr LONG kLine = 16, kVectors = kLine / kLanes;
  std::uint32_t rest = 0;
  LONG i = 0;
  auto one = [&](LONG k) {
    rest |= src[k];
    std::uint32_t pel = Over<Bottom>(src[k], dst[k]);
    if (!Shared || pel != dst[k]) dst[k] = pel;
  };
  Pels4 any{};
  auto four = [&](LONG k) {
    Pels4 in = Load(src + k), under = Load(dst + k);
    any |= in;
    Pels4 pels = AllPainted(in) ? in : Over<Bottom>(in, under);
    if (!Shared || !AllZero(pels ^ under)) std::memcpy(dst + k, &pels, sizeof pels);
  };
  // Onto the display's picture, up to the first whole cache line; four pels at a time
  // where they fit.
  if constexpr (Shared) {
    const LONG gap =
        static_cast<LONG>((kLine - reinterpret_cast<std::uintptr_t>(dst) / sizeof *dst % kLine) % kLine);
    const LONG head = std::min(gap, count);
    for (; i + kLanes <= head; i += kLanes) four(i);
    for (; i < head; ++i) one(i);
  }
  for (; i + kLine <= count; i += kLine) {
    Pels4 line[kVectors];
    for (LONG k = 0; k < kVectors; ++k) line[k] = Load(src + i + k * kLanes);
    Pels4 lineAny = (line[0] | line[1]) | (line[2] | line[3]);
    any |= lineAny;
    if (!AllPainted(lineAny))
      for (LONG k = 0; k < kVectors; ++k) line[k] = Over<Bottom>(line[k], Load(dst + i + k * kLanes));
    if constexpr (Shared) {
      Pels4 changed{};
      for (LONG k = 0; k < kVectors; ++k) changed |= line[k] ^ Load(dst + i + k * kLanes);
      if (!AllZero(changed)) std::memcpy(dst + i, line, sizeof line);
    } else {
      std::memcpy(dst + i, line, sizeof line);
    }
  }
  for (; i + kLanes <= count; i += kLanes) four(i);
  for (; i < count; ++i) one(i);
  *seen |= rest | any[0] | any[1] | any[2] | any[3];
}

}  // namespace

void ComposeRow(const std::uint32_t *src, std::uint32_t *dst, LONG count, bool bottom, bool shared,
                std::uint32_t *seen) {
  if (shared) {
    bottom ? ComposeRowOf<true, true>(src, dst, count, seen)
           : ComposeRowOf<false, true>(src, dst, count, seen);
  } else {
    bottom ? ComposeRowOf<true, false>(src, dst, count, seen)
           : ComposeRowOf<false, false>(src, dst, count, seen);
  }
}

std::uint32_t OrOfRow(const std::uint32_t *src, LONG count) {
  Pels4 any{};
  LONG i = 0;
  for (; i + kLanes <= count; i += kLanes) any |= Load(src + i);
  std::uint32_t rest = any[0] | any[1] | any[2] | any[3];
  for (; i < count; ++i) rest |= src[i];
  return rest;
}

}  // namespace os2win
