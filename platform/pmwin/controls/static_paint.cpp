// The pictures of the static control's kinds, each painted into the control's PS (RGB
// mode) over the whole window rectangle.
//
// SS_TEXT: the window text in the control's font and foreground colour, aligned by the DT_
// flags of the style; with DT_WORDBREAK, as many lines as line_break.h makes of it. Only a
// background colour of the control's own is filled in: without one, the text stands on
// whatever lies beneath.
// SS_GROUPBOX: an etched frame (a dark line with a light one beside it) whose top line
// runs through the middle of the text, which sits near its left end. Nothing is painted
// inside, so the controls it groups and the dialog's background show through.
// SS_ICON: the pointer named by the window text ("#100") among the program's resources,
// drawn at its own size in the middle of the control; its mask leaves the transparent pels
// unpainted. SS_SYSICON: the system pointer the text names ("#11"), the same way.
#include <cstdlib>
#include <string>
#include <vector>

#include "pmwin/box_icons.h"
#include "pmwin/controls/control_look.h"
#include "pmwin/controls/static.h"
#include "pmwin/line_break.h"
#include "resources/resources.h"

namespace os2win {

namespace {

constexpr ColorSource kForeground{PP_FOREGROUNDCOLOR, PP_FOREGROUNDCOLORINDEX, SYSCLR_WINDOWSTATICTEXT, true};
constexpr ColorSource kOwnBackground{PP_BACKGROUNDCOLOR, PP_BACKGROUNDCOLORINDEX, SYSCLR_DIALOGBACKGROUND,
                                     false};

// ---- SS_TEXT -------------------------------------------------------------------------

LONG WidthOf(HPS hps, std::string_view text, ULONG flags) {
  RECTL place = TextPlace(hps, std::string(text).c_str(), {0, 0, 0x7FFF, 0x7FFF}, flags & DT_MNEMONIC);
  return place.xRight - place.xLeft;
}

void DrawLines(HPS hps, const std::vector<std::string> &lines, const RECTL &rect, ULONG flags,
               const TextLook &look) {
  FONTMETRICS fm{};
  GpiQueryFontMetrics(hps, sizeof fm, &fm);
  LONG lineHeight = fm.lMaxAscender + fm.lMaxDescender;
  LONG total = lineHeight * static_cast<LONG>(lines.size());
  LONG top = rect.yTop;
  if (flags & DT_VCENTER)
    top = rect.yBottom + (rect.yTop - rect.yBottom + total) / 2;
  else if (flags & DT_BOTTOM)
    top = rect.yBottom + total;
  TextLook across = look;
  across.flags = (flags & (DT_CENTER | DT_RIGHT | DT_MNEMONIC)) | DT_TOP;
  for (const std::string &line : lines) {
    DrawTextLine(hps, line.c_str(), {rect.xLeft, top - lineHeight, rect.xRight, top}, across);
    top -= lineHeight;
  }
}

void PaintText(HWND hwnd, HPS hps, const RECTL &rect) {
  ULONG flags = WinQueryWindowULong(hwnd, QWL_STYLE) & kStaticTextFlags;
  LONG back;
  if (OwnColor(hwnd, kOwnBackground, &back)) FillRgb(hps, rect, back);
  std::string text = TextOf(hwnd);
  if (text.empty()) return;
  TextLook look{flags & ~(DT_HALFTONE | DT_WORDBREAK), ControlColor(hwnd, kForeground),
                (flags & DT_HALFTONE) || !WinIsWindowEnabled(hwnd)};
  if (!(flags & DT_WORDBREAK)) {
    DrawTextLine(hps, text.c_str(), rect, look);
    return;
  }
  auto width = [&](std::string_view part) { return WidthOf(hps, part, flags); };
  DrawLines(hps, BreakLines(text, rect.xRight - rect.xLeft, width), rect, flags, look);
}

// ---- SS_GROUPBOX ---------------------------------------------------------------------

constexpr LONG kTextIndent = 6;  // from the frame's left edge to the text
constexpr LONG kTextGap = 2;     // frame left out on each side of the text

void PaintGroupBox(HWND hwnd, HPS hps, const RECTL &rect) {
  std::string text = TextOf(hwnd);
  constexpr ULONG kFlags = DT_LEFT | DT_TOP | DT_MNEMONIC;
  RECTL textBox{rect.xLeft + kTextIndent, rect.yBottom, rect.xRight - kTextIndent, rect.yTop};
  RECTL place = TextPlace(hps, text.c_str(), textBox, kFlags);
  LONG textHeight = place.yTop - place.yBottom;
  // The frame's top line lies at the middle of the text's height.
  LONG frameTop = text.empty() ? rect.yTop : rect.yTop - textHeight / 2;
  LONG gapFrom = place.xLeft - kTextGap, gapTo = text.empty() ? gapFrom : place.xRight + kTextGap;
  LONG light = SystemRgb(SYSCLR_BUTTONLIGHT), dark = SystemRgb(SYSCLR_BUTTONDARK);
  DrawRing(hps, {rect.xLeft + 1, rect.yBottom, rect.xRight, frameTop - 1},
           {light, light, Corners::kTopLeft, gapFrom, gapTo});
  DrawRing(hps, {rect.xLeft, rect.yBottom + 1, rect.xRight - 1, frameTop},
           {dark, dark, Corners::kTopLeft, gapFrom, gapTo});
  if (text.empty()) return;
  DrawTextLine(hps, text.c_str(), textBox,
               {kFlags, ControlColor(hwnd, kForeground), !WinIsWindowEnabled(hwnd)});
}

// ---- SS_ICON and SS_SYSICON ----------------------------------------------------------

// "#100" names pointer 100; any other text names none.
ULONG PointerId(const std::string &text) {
  if (text.size() < 2 || text[0] != '#') return 0;
  char *end = nullptr;
  unsigned long id = std::strtoul(text.c_str() + 1, &end, 10);
  return *end == '\0' && id <= 0xFFFF ? static_cast<ULONG>(id) : 0;
}

// One row of the pointer, as runs of one colour between transparent pels.
void DrawRow(HPS hps, const os2res::PointerResource &p, int row, LONG left, LONG y) {
  const std::size_t base = static_cast<std::size_t>(row) * p.width;
  for (int x = 0; x < p.width;) {
    if (p.transparent[base + x]) {
      ++x;
      continue;
    }
    int end = x + 1;
    while (end < p.width && !p.transparent[base + end] && p.indices[base + end] == p.indices[base + x]) ++end;
    FillRgb(hps, {left + x, y, left + end, y + 1}, static_cast<LONG>(p.palette[p.indices[base + x] & 0x0F]));
    x = end;
  }
}

void PaintIcon(HWND hwnd, HPS hps, const RECTL &rect) {
  ULONG id = PointerId(TextOf(hwnd));
  const os2res::PointerResource *pointer = id != 0 ? os2res::FindPointer(NULLHANDLE, id) : nullptr;
  if (pointer == nullptr) return;
  LONG left = rect.xLeft + (rect.xRight - rect.xLeft - pointer->width) / 2;
  LONG top = rect.yTop - (rect.yTop - rect.yBottom - pointer->height) / 2;
  for (int row = 0; row < pointer->height; ++row) DrawRow(hps, *pointer, row, left, top - 1 - row);
}

void PaintSystemIcon(HWND hwnd, HPS hps, const RECTL &rect) {
  LONG left = rect.xLeft + (rect.xRight - rect.xLeft - kSystemIconSize) / 2;
  LONG bottom = rect.yBottom + (rect.yTop - rect.yBottom - kSystemIconSize) / 2;
  DrawSystemIcon(hps, {left, bottom, left + kSystemIconSize, bottom + kSystemIconSize},
                 static_cast<LONG>(PointerId(TextOf(hwnd))));
}

}  // namespace

void PaintStatic(HWND hwnd) {
  RECTL rect{};
  WinQueryWindowRect(hwnd, &rect);
  HPS hps = WinBeginPaint(hwnd, NULLHANDLE, nullptr);
  if (hps == NULLHANDLE) return;
  GpiCreateLogColorTable(hps, 0, LCOLF_RGB, 0, 0, nullptr);
  switch (WinQueryWindowULong(hwnd, QWL_STYLE) & kStaticKindMask) {
    case SS_TEXT:
      PaintText(hwnd, hps, rect);
      break;
    case SS_GROUPBOX:
      PaintGroupBox(hwnd, hps, rect);
      break;
    case SS_ICON:
      PaintIcon(hwnd, hps, rect);
      break;
    case SS_SYSICON:
      PaintSystemIcon(hwnd, hps, rect);
      break;
  }
  WinEndPaint(hps);
}

}  // namespace os2win
