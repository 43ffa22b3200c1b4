// PM's look as the standard controls share it.
#include "pmwin/controls/control_look.h"

#include <cctype>
#include <cstring>

#include "pmgpi/window_ps.h"
#include "pmwin/colors.h"

namespace os2win {

namespace {

// With the index flags the query returns an index parameter already converted to RGB, so callers
// handle one form of colour whichever parameter was found.
constexpr ULONG kColorQuery = QPF_ID1COLORINDEX | QPF_ID2COLORINDEX | QPF_PURERGBCOLOR;

bool QueryColor(HWND hwnd, ULONG idRgb, ULONG idIndex, ULONG fs, LONG *rgb) {
  ULONG found = 0;
  LONG value = 0;
  // Only a full LONG counts as found. Otherwise *rgb stays untouched, so a caller may read it only
  // after true.
  if (WinQueryPresParam(hwnd, idRgb, idIndex, &found, sizeof value, &value, fs | kColorQuery) != sizeof value)
    return false;
  *rgb = value & 0xFFFFFF;
  return true;
}

}  // namespace

LONG SystemRgb(LONG sysColor) {
  LONG rgb = 0;
  // If the conversion stores nothing, the result is 0, which is black.
  ColorIndexToRgb(sysColor, &rgb);
  return rgb;
}

LONG ControlColor(HWND hwnd, const ColorSource &source) {
  LONG rgb;
  if (QueryColor(hwnd, source.idRgb, source.idIndex, source.inherited ? 0 : QPF_NOINHERIT, &rgb)) return rgb;
  return SystemRgb(source.sysDefault);
}

bool OwnColor(HWND hwnd, const ColorSource &source, LONG *rgb) {
  return QueryColor(hwnd, source.idRgb, source.idIndex, QPF_NOINHERIT, rgb);
}

// Nothing is clamped: 0..3 shrunk by 1 is 1..2, and shrunk again it is 2..1. DrawRing skips such
// an inverted rectangle.
RECTL Shrink(const RECTL &r, LONG by) { return {r.xLeft + by, r.yBottom + by, r.xRight - by, r.yTop - by}; }

void FillRgb(HPS hps, const RECTL &rect, LONG rgb) {
  os2gpi::FillRectRgb(hps, rect, static_cast<ULONG>(rgb));
}

void PelRgb(HPS hps, LONG x, LONG y, LONG rgb) { FillRgb(hps, {x, y, x + 1, y + 1}, rgb); }

namespace {

void BottomRightEdges(HPS hps, const RECTL &r, LONG rgb) {
  FillRgb(hps, {r.xLeft, r.yBottom, r.xRight, r.yBottom + 1}, rgb);
  FillRgb(hps, {r.xRight - 1, r.yBottom, r.xRight, r.yTop}, rgb);
}

void TopLeftEdges(HPS hps, const RECTL &r, const Ring &ring) {
  // The gap is in the same coordinates as r, not relative to it. With r from 0 to 100 and a gap of
  // 10 to 40, the pels 0..9 and 40..99 are drawn.
  if (ring.gapTo > ring.gapFrom) {
    FillRgb(hps, {r.xLeft, r.yTop - 1, ring.gapFrom, r.yTop}, ring.topLeft);
    FillRgb(hps, {ring.gapTo, r.yTop - 1, r.xRight, r.yTop}, ring.topLeft);
  } else {
    FillRgb(hps, {r.xLeft, r.yTop - 1, r.xRight, r.yTop}, ring.topLeft);
  }
  FillRgb(hps, {r.xLeft, r.yBottom, r.xLeft + 1, r.yTop}, ring.topLeft);
}

}  // namespace

void DrawRing(HPS hps, const RECTL &r, const Ring &ring) {
  if (r.xRight - r.xLeft <= 0 || r.yTop - r.yBottom <= 0) return;
  // Both pairs of edges cover the top-right and bottom-left pels, so the pair drawn last gives
  // them its colour.
  if (ring.corners == Corners::kTopLeft) {
    BottomRightEdges(hps, r, ring.bottomRight);
    TopLeftEdges(hps, r, ring);
  } else {
    TopLeftEdges(hps, r, ring);
    BottomRightEdges(hps, r, ring.bottomRight);
  }
}

RECTL DrawBevel(HPS hps, const RECTL &rect, const Bevel &bevel) {
  RECTL r = rect;
  // The second test keeps a count above 3 from reading past rings.
  for (int i = 0; i < bevel.count && i < 3; ++i) {
    DrawRing(hps, r, bevel.rings[i]);
    r = Shrink(r, 1);
  }
  return r;
}

void FocusRect(HPS hps, const RECTL &r, LONG rgb) {
  auto pel = [&](LONG x, LONG y) {
    // The parity comes from the coordinates, not from a running count, so the two loops agree on
    // the corners they share: (0,0) and (1,1) are drawn, (1,0) is not.
    if (((x + y) & 1) == 0) PelRgb(hps, x, y, rgb);
  };
  for (LONG x = r.xLeft; x < r.xRight; ++x) {
    pel(x, r.yBottom);
    pel(x, r.yTop - 1);
  }
  for (LONG y = r.yBottom; y < r.yTop; ++y) {
    pel(r.xLeft, y);
    pel(r.xRight - 1, y);
  }
}

RECTL TextPlace(HPS hps, const char *text, const RECTL &box, ULONG flags) {
  RECTL place = box;
  // DT_QUERYEXTENT only measures: it draws nothing and writes the text's rectangle over place.
  WinDrawText(hps, -1, text, &place, 0, 0, flags | DT_QUERYEXTENT);
  return place;
}

void DrawTextLine(HPS hps, const char *text, const RECTL &box, const TextLook &look) {
  RECTL place = box;
  WinDrawText(hps, -1, text, &place, look.rgb, 0, look.flags | (look.halftone ? DT_HALFTONE : 0));
}

char MnemonicOf(const char *text) {
  const char *tilde = std::strchr(text, '~');
  // A tilde at the very end yields the terminating NUL, which reads as no mnemonic.
  return tilde != nullptr ? tilde[1] : '\0';
}

bool MatchesMnemonic(const char *text, MPARAM ch) {
  char mnemonic = MnemonicOf(text);
  USHORT key = SHORT1FROMMP(ch);
  // std::tolower is defined only for unsigned char values and EOF, so larger character codes must
  // be turned away first.
  if (mnemonic == '\0' || key == 0 || key > 0xFF) return false;
  return std::tolower(static_cast<unsigned char>(mnemonic)) == std::tolower(key);
}

std::string TextOf(HWND hwnd) {
  LONG length = WinQueryWindowTextLength(hwnd);
  // The extra byte is room for the terminating NUL; the resize then trims to the count really
  // copied.
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  text.resize(static_cast<std::size_t>(WinQueryWindowText(hwnd, length + 1, text.data())));
  return text;
}

void RepaintNow(HWND hwnd) {
  // WinUpdateWindow paints only what is already invalid, so this must come first.
  WinInvalidateRect(hwnd, nullptr, FALSE);
  WinUpdateWindow(hwnd);
}

}  // namespace os2win
