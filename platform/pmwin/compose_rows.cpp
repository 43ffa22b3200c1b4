// Four pels at a time, in the compiler's portable vectors: every loop below is a branch-free
// pass that any target turns into its own vector instructions.
#include "pmwin/compose_rows.h"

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
void Store(std::uint32_t *p, Pels4 v) { std::memcpy(p, &v, sizeof v); }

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

// How a row of a window's picture goes onto the composed picture. Onto the window's own
// composed picture every pel is stored. Onto a picture that the display reads too (the
// driver's own), a cache line of pels is stored only where it changes, because a store to
// a line the display has read must first take it back from the display's cache, and a
// repaint mostly gives the pels that were there already. Either way the row's source pels
// are or-ed into *seen, whose top byte then tells whether any of them was unpainted.
template <bool Bottom>
void ComposeRowPlain(const std::uint32_t *src, std::uint32_t *dst, LONG count, std::uint32_t *seen) {
  Pels4 any{};
  LONG i = 0;
  for (; i + kLanes <= count; i += kLanes) {
    Pels4 in = Load(src + i);
    any |= in;
    Store(dst + i, Over<Bottom>(in, Load(dst + i)));
  }
  std::uint32_t rest = any[0] | any[1] | any[2] | any[3];
  for (; i < count; ++i) rest |= src[i], dst[i] = Over<Bottom>(src[i], dst[i]);
  *seen |= rest;
}

template <bool Bottom>
void ComposeRowShared(const std::uint32_t *src, std::uint32_t *dst, LONG count, std::uint32_t *seen) {
  constexpr LONG kLine = 16;  // pels in a 64-byte line
  std::uint32_t rest = 0;
  LONG i = 0;
  auto one = [&](LONG k) {
    rest |= src[k];
    std::uint32_t pel = Over<Bottom>(src[k], dst[k]);
    if (pel != dst[k]) dst[k] = pel;
  };
  for (; i < count && reinterpret_cast<std::uintptr_t>(dst + i) % (kLine * sizeof *dst) != 0; ++i) one(i);
  Pels4 any{};
  for (; i + kLine <= count; i += kLine) {
    Pels4 line[kLine / kLanes];
    Pels4 changed{};
    for (LONG k = 0; k < kLine / kLanes; ++k) {
      Pels4 in = Load(src + i + k * kLanes), was = Load(dst + i + k * kLanes);
      any |= in;
      line[k] = Over<Bottom>(in, was);
      changed |= line[k] ^ was;
    }
    if (changed[0] | changed[1] | changed[2] | changed[3]) std::memcpy(dst + i, line, sizeof line);
  }
  for (; i < count; ++i) one(i);
  *seen |= rest | any[0] | any[1] | any[2] | any[3];
}

}  // namespace

void ComposeRow(const std::uint32_t *src, std::uint32_t *dst, LONG count, bool bottom, bool shared,
                std::uint32_t *seen) {
  if (shared) {
    bottom ? ComposeRowShared<true>(src, dst, count, seen) : ComposeRowShared<false>(src, dst, count, seen);
  } else {
    bottom ? ComposeRowPlain<true>(src, dst, count, seen) : ComposeRowPlain<false>(src, dst, count, seen);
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
