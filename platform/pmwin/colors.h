// The colour indices that pmwin resolves: the 16 standard colours, CLR_WHITE, CLR_BLACK,
// CLR_DEFAULT, and the system colours.
#pragma once

#include "os2.h"

namespace os2win {

// The RGB value 0x00RRGGBB of a colour index; false for an index that names none.
bool ColorIndexToRgb(LONG index, LONG *rgb);

}  // namespace os2win
