// The colour indices and the system colours.
#include "pmwin/colors.h"

namespace os2win {

namespace {

struct SysColor {
  LONG index;
  LONG rgb;
};

// Searched from the top by index, so the order of the rows is free. A system colour resolves only
// if it has a row here.
constexpr SysColor kSysColors[] = {
    {SYSCLR_BUTTONLIGHT, 0xFFFFFF},      {SYSCLR_BUTTONMIDDLE, 0xCCCCCC},
    {SYSCLR_BUTTONDARK, 0x808080},       {SYSCLR_BUTTONDEFAULT, 0x000000},
    {SYSCLR_TITLEBOTTOM, 0x808080},      {SYSCLR_SHADOW, 0x808080},
    {SYSCLR_ACTIVETITLETEXT, 0xFFFFFF},  {SYSCLR_INACTIVETITLETEXT, 0xCCCCCC},
    {SYSCLR_WINDOWSTATICTEXT, 0x000080}, {SYSCLR_WINDOW, 0xFFFFFF},
    {SYSCLR_WINDOWTEXT, 0x000000},       {SYSCLR_WINDOWFRAME, 0x000000},
    {SYSCLR_ACTIVETITLE, 0x000080},      {SYSCLR_INACTIVETITLE, 0x808080},
    {SYSCLR_ACTIVEBORDER, 0xCCCCCC},     {SYSCLR_INACTIVEBORDER, 0xCCCCCC},
    {SYSCLR_DIALOGBACKGROUND, 0xCCCCCC}, {SYSCLR_BACKGROUND, 0x408080},
    {SYSCLR_HILITEBACKGROUND, 0x000080}, {SYSCLR_HILITEFOREGROUND, 0xFFFFFF},
    {SYSCLR_BUTTONTEXT, 0x000000},       {SYSCLR_MENU, 0xCCCCCC},
    {SYSCLR_MENUTEXT, 0x000000},         {SYSCLR_OUTPUTTEXT, 0x000000},
    {SYSCLR_ENTRYFIELD, 0xFFFFCC},       {SYSCLR_FIELDBACKGROUND, 0xFFFFFF},
    {SYSCLR_DISABLEDTEXT, 0x808080},
};

// CLR_BACKGROUND (0) to CLR_PALEGRAY (15), the platform's default colour table.
constexpr LONG kStandardColors[16] = {
    0xFFFFFF, 0x0000FF, 0xFF0000, 0xFF00FF, 0x00FF00, 0x00FFFF, 0xFFFF00, 0x000000,
    0x808080, 0x000080, 0x800000, 0x800080, 0x008000, 0x008080, 0x808000, 0xCCCCCC,
};

}  // namespace

// Tries the standard table, then the special indices, then the system colours. The output is
// written only when the result is true, so a caller may preset a fallback, as Sys does in the box
// painting.
bool ColorIndexToRgb(LONG index, LONG *rgb) {
  // Both bounds guard the array access. Index 9 gives 0x000080; 16 or a negative index goes on to
  // the searches below.
  if (index >= 0 && index < 16) {
    *rgb = kStandardColors[index];
    return true;
  }
  switch (index) {
    case CLR_WHITE:
      *rgb = 0xFFFFFF;
      return true;
    case CLR_BLACK:
    case CLR_DEFAULT:
      *rgb = 0x000000;
      return true;
  }
  for (const SysColor &c : kSysColors)
    if (c.index == index) {
      *rgb = c.rgb;
      return true;
    }
  return false;
}

bool SystemColorRgb(LONG index, std::uint32_t *rgb) {
  LONG value;
  // The range test keeps out the standard colours, which ColorIndexToRgb would also accept. An
  // index inside the range but without a row in the table still gives false, and value is read
  // only after a successful lookup.
  if (index < SYSCLR_BUTTONLIGHT || index > SYSCLR_HILITEFOREGROUND || !ColorIndexToRgb(index, &value))
    return false;
  *rgb = static_cast<std::uint32_t>(value);
  return true;
}

}  // namespace os2win

using namespace os2win;

LONG WinQuerySysColor(HWND hwndDesktop, LONG clr, LONG lReserved) {
  LONG rgb;
  // Standard indices are answered here as well as system ones, since the lookup is the general
  // one.
  return ColorIndexToRgb(clr, &rgb) ? rgb : CLR_ERROR;
}
