// The message box's four icons, drawn into a window's picture.
#pragma once

#include "os2.h"
#include "pmgpi/window_ps.h"

namespace os2win {

// Draws the icon of an MB_ICON style (MB_ICONQUESTION, MB_ICONEXCLAMATION,
// MB_ICONASTERISK, MB_ICONHAND) into rect of the picture, PM coordinates; nothing for 0.
void DrawBoxIcon(os2gpi::PixelBuffer &picture, const RECTL &rect, ULONG iconStyle);

}  // namespace os2win
