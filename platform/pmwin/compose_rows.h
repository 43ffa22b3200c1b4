// The row kernels of composition: one row of a window's picture over one row of the
// composed picture, four pels at a time.
#pragma once

#include <cstdint>

#include "os2.h"

namespace os2win {

// Composes count pels of src over dst. At the bottom (the top-level window's own picture)
// an unpainted pel becomes white; anywhere else it leaves what dst holds. A shared dst (the
// driver's picture, which the display reads too) is stored to only where it changes. The
// source pels are or-ed into *seen, whose top byte then tells whether any was unpainted.
void ComposeRow(const std::uint32_t *src, std::uint32_t *dst, LONG count, bool bottom, bool shared,
                std::uint32_t *seen);

// The or of count pels: its top byte is set when any of them is unpainted.
std::uint32_t OrOfRow(const std::uint32_t *src, LONG count);

}  // namespace os2win
