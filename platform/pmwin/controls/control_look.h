// What the standard controls share of PM's look: their colours (a presentation parameter
// of the control, else a system colour), bevels, the dotted focus rectangle, and text with
// a mnemonic. Every colour here is an RGB value 0x00RRGGBB; the drawing calls work
// whatever the PS's colour mode.
#pragma once

#include <string>

#include "os2.h"

namespace os2win {

// The colour a control draws with: the RGB or index presentation parameter (the
// control's own, or inherited from its parents when inherit is set), else the system
// colour sysDefault.
LONG ControlColor(HWND hwnd, ULONG idRgb, ULONG idIndex, LONG sysDefault, bool inherit);
// Whether the control itself carries that colour; *rgb receives it.
bool OwnColor(HWND hwnd, ULONG idRgb, ULONG idIndex, LONG *rgb);
LONG SystemRgb(LONG sysColor);

void FillRgb(HPS hps, const RECTL &rect, LONG rgb);
// A one-pel frame just inside rect: topLeft on the top and left edges, bottomRight on the
// bottom and right edges.
void FrameRgb(HPS hps, const RECTL &rect, LONG topLeft, LONG bottomRight);
// Every other pel of the rectangle's one-pel outline, in the text colour.
void FocusRect(HPS hps, const RECTL &rect, LONG rgb);

// The place a single line of text takes in box with the DT_ flags, and drawing it there.
// halftone draws it in the disabled-text colour.
RECTL TextPlace(HPS hps, const char *text, const RECTL &box, ULONG flags);
void DrawTextLine(HPS hps, const char *text, const RECTL &box, ULONG flags, LONG rgb, bool halftone);

// The character a "~" marks in text, or 0.
char MnemonicOf(const char *text);
// WM_MATCHMNEMONIC: whether ch is the mnemonic of text, ignoring case.
bool MatchesMnemonic(const char *text, MPARAM ch);

// The window's text, as its procedure gives it.
std::string TextOf(HWND hwnd);

// WinUpdateWindow after invalidating the whole window: a state change shows at once.
void RepaintNow(HWND hwnd);

}  // namespace os2win
