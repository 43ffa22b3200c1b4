// The colour indices that pmwin resolves: the 16 standard colours, CLR_WHITE, CLR_BLACK,
// CLR_DEFAULT, and the system colours.
#pragma once

#include <cstdint>

#include "os2.h"

namespace os2win {

// The RGB value 0x00RRGGBB of a colour index; false for an index that names none.
bool ColorIndexToRgb(LONG index, LONG *rgb);
// As ColorIndexToRgb for the system colours (SYSCLR_*) only: where pmgpi looks them up.
bool SystemColorRgb(LONG index, std::uint32_t *rgb);

}  // namespace os2win
