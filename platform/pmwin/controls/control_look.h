// PM's look as the standard controls and the frame share it: their colours (a
// presentation parameter of the control, else a system colour), one-pel rings and bevels,
// the dotted focus rectangle, and text with a mnemonic, drawn half-toned when disabled.
// Every colour here is an RGB value 0x00RRGGBB; the drawing calls work whatever the PS's
// colour mode.
#pragma once

#include <string>

#include "os2.h"

namespace os2win {

// ---- Colours -------------------------------------------------------------------------

// Where a control's colour comes from: the RGB or index presentation parameter (its own,
// or one inherited from its parents as well), else a system colour.
struct ColorSource {
  ULONG idRgb;      // PP_FOREGROUNDCOLOR, PP_BACKGROUNDCOLOR, ...
  ULONG idIndex;    // the matching ..INDEX parameter
  LONG sysDefault;  // SYSCLR_*
  bool inherited;   // the parents' parameters count too
};

LONG ControlColor(HWND hwnd, const ColorSource &source);
// Whether the control itself carries the parameter (inherited or not, sysDefault aside);
// *rgb receives it.
bool OwnColor(HWND hwnd, const ColorSource &source, LONG *rgb);
// The RGB value of a system colour (SYSCLR_*).
LONG SystemRgb(LONG sysColor);

// ---- Rings, bevels and the focus -----------------------------------------------------

RECTL Shrink(const RECTL &r, LONG by);
void FillRgb(HPS hps, const RECTL &rect, LONG rgb);
void PelRgb(HPS hps, LONG x, LONG y, LONG rgb);

// A one-pel ring just inside a rectangle: one colour on its top and left edges, another
// on its bottom and right edges (lit from the upper left when the first is the lighter),
// with the stretch [gapFrom, gapTo) of its top edge left out when gapTo > gapFrom. The
// top-right and bottom-left corner pels take the colour that corners names.
enum class Corners { kTopLeft, kBottomRight };
struct Ring {
  LONG topLeft;
  LONG bottomRight;
  Corners corners = Corners::kTopLeft;
  LONG gapFrom = 0, gapTo = 0;
};
void DrawRing(HPS hps, const RECTL &rect, const Ring &ring);
// A ring of one colour all round.
inline Ring PlainRing(LONG rgb) { return {rgb, rgb}; }

// Rings inside each other, the outermost first, each one pel further in; returns what
// lies inside the last.
struct Bevel {
  Ring rings[3];
  int count;
};
RECTL DrawBevel(HPS hps, const RECTL &rect, const Bevel &bevel);

// Every other pel of the rectangle's one-pel outline.
void FocusRect(HPS hps, const RECTL &rect, LONG rgb);

// ---- Text ----------------------------------------------------------------------------

// One line of text in a box: its DT_ flags, its colour and whether it is drawn in the
// disabled-text colour.
struct TextLook {
  ULONG flags;
  LONG rgb = 0;
  bool halftone = false;
};

// The place a single line of text takes in box, and drawing it there.
RECTL TextPlace(HPS hps, const char *text, const RECTL &box, ULONG flags);
void DrawTextLine(HPS hps, const char *text, const RECTL &box, const TextLook &look);

// The character a "~" marks in text, or 0.
char MnemonicOf(const char *text);
// WM_MATCHMNEMONIC: whether ch is the mnemonic of text, ignoring case.
bool MatchesMnemonic(const char *text, MPARAM ch);

// The window's text, as its procedure gives it.
std::string TextOf(HWND hwnd);

// WinUpdateWindow after invalidating the whole window: a state change shows at once.
void RepaintNow(HWND hwnd);

}  // namespace os2win
