// Composition in its plainest form: every window's picture laid over the top-level one
// pel by pel, back to front, each clipped to its place and its parents'. Slow, and kept
// only as the standard the compositor in pmwin/compositor.cpp is checked against.
#pragma once

#include <cstdint>
#include <vector>

#include "pmwin/window_record.h"

namespace compose_reference {

// The picture of a top-level window and its visible descendants, row 0 at the top.
std::vector<std::uint32_t> Compose(const os2win::Window &top);

}  // namespace compose_reference
