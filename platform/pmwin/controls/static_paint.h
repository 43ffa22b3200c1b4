// The pictures of the static control's kinds, each painted into the control's PS (RGB
// mode) over the whole window rectangle; each paints only what it draws, so the parent
// and the siblings below show through the rest.
#pragma once

#include "os2.h"

namespace os2win {

// The DT_ flags a static control takes from its style.
constexpr ULONG kStaticTextFlags =
    DT_CENTER | DT_RIGHT | DT_VCENTER | DT_BOTTOM | DT_HALFTONE | DT_MNEMONIC | DT_WORDBREAK;
constexpr ULONG kStaticKindMask = 0x001F;

void PaintStaticText(HWND hwnd, HPS hps, const RECTL &rect);  // SS_TEXT
void PaintGroupBox(HWND hwnd, HPS hps, const RECTL &rect);    // SS_GROUPBOX
void PaintStaticIcon(HWND hwnd, HPS hps, const RECTL &rect);  // SS_ICON

}  // namespace os2win
