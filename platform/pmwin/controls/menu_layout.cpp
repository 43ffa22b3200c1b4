/*
 * Measures a menu, finds the item under a point and paints the items. LayOutMenu works out one
 * rectangle per item and stores them in the menu's state, where hit testing and painting read them
 * back by the same index. A change to the items therefore needs a new layout before either can be
 * relied on. Coordinates start at the bottom left, so items are stacked downward from the top edge
 * with falling y values.
 */
#include "pmwin/controls/menu_layout.h"

#include <algorithm>

#include "pmwin/controls/control_look.h"

namespace os2win {

namespace {

constexpr LONG kBorder = 2;        // the raised frame, two pels
constexpr LONG kPad = 1;           // between the frame and the items
constexpr LONG kCheckColumn = 14;  // at the left of each item's text
constexpr LONG kArrowColumn = 14;  // at the right, for a submenu's arrow
constexpr LONG kTextPadY = 2;      // above and below an item's text
constexpr LONG kSeparator = 6;     // a separator's height
constexpr LONG kMinTextWidth = 40;

LONG LineHeight(HPS hps) {
  FONTMETRICS fm{};
  GpiQueryFontMetrics(hps, sizeof fm, &fm);
  return fm.lMaxAscender + fm.lMaxDescender;
}

LONG TextWidth(HPS hps, const std::string &text) {
  // Measured with the mnemonic flag that PaintItem also draws with, so that the width fits the
  // text as drawn. The rectangle is made huge so that it does not limit the result.
  RECTL place = TextPlace(hps, text.c_str(), {0, 0, 0x7FFF, 0x7FFF}, DT_LEFT | DT_BOTTOM | DT_MNEMONIC);
  return place.xRight - place.xLeft;
}

// The check mark, seven pels square, as rows from the top.
constexpr const char *kCheck[] = {"......#", ".....##", "#...##.", "##.##..",
                                  ".###...", "..#....", "......."};

void DrawCheck(HPS hps, LONG left, LONG top, LONG rgb) {
  // Row 0 is the top one, and each mark fills a single pel. The mark at row 0, column 6 covers
  // left + 6 and the pel just below top.
  for (int row = 0; row < 7; ++row)
    for (int col = 0; col < 7; ++col)
      if (kCheck[row][col] == '#') FillRgb(hps, {left + col, top - 1 - row, left + col + 1, top - row}, rgb);
}

// A triangle pointing right, four pels wide and seven tall.
void DrawArrow(HPS hps, LONG left, LONG middle, LONG rgb) {
  // Each column loses one pel at both ends: column 0 runs from middle - 3 to middle + 4, seven
  // pels, and column 3 is a single pel at middle.
  for (LONG col = 0; col < 4; ++col)
    FillRgb(hps, {left + col, middle - 3 + col, left + col + 1, middle + 4 - col}, rgb);
}

void PaintItem(HPS hps, const MenuItemRecord &item, const RECTL &r, bool selected) {
  if (item.style & MIS_SEPARATOR) {
    // The line is a groove of two pels, dark above light. In a rectangle from 10 to 16, y is 13,
    // the dark row is 13 and the light one 12.
    LONG y = (r.yBottom + r.yTop) / 2;
    FillRgb(hps, {r.xLeft + 2, y, r.xRight - 2, y + 1}, SystemRgb(SYSCLR_BUTTONDARK));
    FillRgb(hps, {r.xLeft + 2, y - 1, r.xRight - 2, y}, SystemRgb(SYSCLR_BUTTONLIGHT));
    return;
  }
  bool disabled = (item.attribute & MIA_DISABLED) != 0;
  LONG back = SystemRgb(selected ? SYSCLR_HILITEBACKGROUND : SYSCLR_MENU);
  LONG fore = SystemRgb(selected ? SYSCLR_HILITEFOREGROUND : SYSCLR_MENUTEXT);
  // An unselected item needs no fill, as PaintMenu has already filled the window with the menu
  // colour.
  if (selected) FillRgb(hps, r, back);
  RECTL text{r.xLeft + kCheckColumn, r.yBottom, r.xRight - kArrowColumn, r.yTop};
  DrawTextLine(hps, item.text.c_str(), text, {DT_LEFT | DT_VCENTER | DT_MNEMONIC, fore, disabled});
  LONG middle = (r.yBottom + r.yTop) / 2;
  if (item.attribute & MIA_CHECKED)
    DrawCheck(hps, r.xLeft + 4, middle + 4, disabled ? SystemRgb(SYSCLR_DISABLEDTEXT) : fore);
  if (item.style & MIS_SUBMENU) DrawArrow(hps, r.xRight - kArrowColumn + 5, middle, fore);
}

}  // namespace

bool Selectable(const MenuItemRecord &item) { return !(item.style & (MIS_SEPARATOR | MIS_STATIC)); }

// With an item height of 18, two items around a separator need 6 + 18 + 6 + 18 = 48 pels. Their
// rectangles run from 45 to 27, 27 to 21 and 21 to 3, which leaves the frame and padding below.
SIZEL LayOutMenu(HWND hwnd, MenuState &state) {
  HPS hps = WinGetPS(hwnd);
  LONG itemHeight = LineHeight(hps) + 2 * kTextPadY;
  LONG textWidth = kMinTextWidth;
  for (const MenuItemRecord &item : state.items)
    if (!(item.style & MIS_SEPARATOR)) textWidth = std::max(textWidth, TextWidth(hps, item.text));
  WinReleasePS(hps);
  LONG inner = kCheckColumn + textWidth + kArrowColumn;
  LONG height = 2 * (kBorder + kPad);
  for (const MenuItemRecord &item : state.items)
    height += (item.style & MIS_SEPARATOR) ? kSeparator : itemHeight;
  LONG top = height - kBorder - kPad;
  // The old rectangles are dropped and one is added per item, separators included, so that the
  // indices of places and items agree.
  state.places.clear();
  for (const MenuItemRecord &item : state.items) {
    LONG h = (item.style & MIS_SEPARATOR) ? kSeparator : itemHeight;
    state.places.push_back({kBorder + kPad, top - h, kBorder + kPad + inner, top});
    top -= h;
  }
  return {inner + 2 * (kBorder + kPad), height};
}

int MenuItemAt(const MenuState &state, LONG x, LONG y) {
  for (std::size_t i = 0; i < state.places.size(); ++i) {
    const RECTL &r = state.places[i];
    // The upper and right edges are excluded, so a point on the line between two items belongs to
    // the upper one. Separators and static items are found too; the callers check Selectable.
    if (x >= r.xLeft && x < r.xRight && y >= r.yBottom && y < r.yTop) return static_cast<int>(i);
  }
  return -1;
}

void PaintMenu(HWND hwnd, HPS hps, const MenuState &state) {
  // Switches the presentation space to RGB colours, which the fills below pass; without it the
  // values would be taken as colour indices.
  GpiCreateLogColorTable(hps, 0, LCOLF_RGB, 0, 0, nullptr);
  RECTL all;
  WinQueryWindowRect(hwnd, &all);
  FillRgb(hps, all, SystemRgb(SYSCLR_MENU));
  // Raised: lit at the top left, a dark edge and a shadow inside it at the bottom right.
  const Bevel raised{{{SystemRgb(SYSCLR_BUTTONLIGHT), SystemRgb(SYSCLR_WINDOWFRAME)},
                      {SystemRgb(SYSCLR_MENU), SystemRgb(SYSCLR_BUTTONDARK)}},
                     2};
  DrawBevel(hps, all, raised);
  // Both sizes are checked because a closed menu can gain or lose items without a new layout.
  for (std::size_t i = 0; i < state.items.size() && i < state.places.size(); ++i)
    PaintItem(hps, state.items[i], state.places[i], static_cast<int>(i) == state.selected);
}

}  // namespace os2win
