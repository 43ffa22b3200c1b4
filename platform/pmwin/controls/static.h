// WC_STATIC: text, group boxes, icons and system icons that take no input. Its procedure
// lives in static.cpp, its pictures in static_paint.cpp.
#pragma once

#include "os2.h"

namespace os2win {

// The DT_ flags a static control takes from its style, and its kind (SS_TEXT, ...).
constexpr ULONG kStaticTextFlags =
    DT_CENTER | DT_RIGHT | DT_VCENTER | DT_BOTTOM | DT_HALFTONE | DT_MNEMONIC | DT_WORDBREAK;
constexpr ULONG kStaticKindMask = 0x001F;

// WM_PAINT: each kind paints only what it draws, so the parent and the siblings below show
// through the rest.
void PaintStatic(HWND hwnd);

}  // namespace os2win
