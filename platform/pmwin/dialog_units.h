// Dialog units: a quarter of the system font's average character width across and an
// eighth of its character height up. The system font is 8 pels wide on average and 20
// high at 96 DPI, so a unit is 2 pels across and 2.5 pels up.
#pragma once

#include "os2.h"

namespace os2win {

constexpr LONG kSystemCharWidth = 8;
constexpr LONG kSystemCharHeight = 20;

// Units to pels round to the nearest pel, halves away from zero; pels to units give the
// whole units, cut toward zero. So units -> pels -> units gives back what it started with.
LONG DialogXToPels(LONG x);
LONG DialogYToPels(LONG y);
LONG PelsToDialogX(LONG x);
LONG PelsToDialogY(LONG y);

}  // namespace os2win
