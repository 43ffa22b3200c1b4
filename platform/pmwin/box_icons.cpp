// Each icon has its own shape and colour, so that a question, a warning, a notice and an
// error can be told apart at a glance: a blue disc with a white question mark, a yellow
// triangle with an exclamation mark, a white disc with a blue "i", a red disc with a
// white cross.
#include <algorithm>
#include <cstdint>
#include <string>

#include "pmwin/box_icons.h"
#include "pmwin/controls/control_look.h"
#include "pmwin/window_tree.h"

namespace os2win {

namespace {

constexpr LONG kBlack = 0x000000, kWhite = 0xFFFFFF, kBlue = 0x0000FF, kYellow = 0xFFFF00, kRed = 0xFF0000;

// A disc filling the square, with a black rim one pel wide.
void Disc(HPS p, const RECTL &r, LONG rgb) {
  LONG size = r.xRight - r.xLeft;
  double c = size / 2.0, outer = size / 2.0 - 1, inner = outer - 1.5;
  for (LONG y = 0; y < size; ++y)
    for (LONG x = 0; x < size; ++x) {
      double dx = x + 0.5 - c, dy = y + 0.5 - c, d2 = dx * dx + dy * dy;
      if (d2 <= inner * inner)
        PelRgb(p, r.xLeft + x, r.yBottom + y, rgb);
      else if (d2 <= outer * outer)
        PelRgb(p, r.xLeft + x, r.yBottom + y, kBlack);
    }
}

// A glyph of rows of '#' and ' ', top row first, each pel drawn 2 x 2, centred in r.
template <std::size_t N>
void Glyph(HPS p, const RECTL &r, const char *const (&rows)[N], LONG rgb) {
  LONG width = 0;
  for (const char *row : rows)
    width = std::max<LONG>(width, static_cast<LONG>(std::char_traits<char>::length(row)));
  LONG left = (r.xLeft + r.xRight) / 2 - width, top = (r.yBottom + r.yTop) / 2 + static_cast<LONG>(N);
  for (std::size_t i = 0; i < N; ++i)
    for (LONG j = 0; rows[i][j] != '\0'; ++j)
      if (rows[i][j] == '#')
        FillRgb(p,
                {left + 2 * j, top - 2 * static_cast<LONG>(i) - 2, left + 2 * j + 2,
                 top - 2 * static_cast<LONG>(i)},
                rgb);
}

void Question(HPS p, const RECTL &r) {
  static const char *const mark[] = {" #### ", "##  ##", "    ##", "   ## ", "  ##  ",
                                     "  ##  ", "      ", "  ##  ", "  ##  "};
  Disc(p, r, kBlue);
  Glyph(p, r, mark, kWhite);
}

void Information(HPS p, const RECTL &r) {
  static const char *const mark[] = {" ## ", " ## ", "    ", "### ", " ## ", " ## ", " ## ", " ## ", "####"};
  Disc(p, r, kWhite);
  Glyph(p, r, mark, kBlue);
}

void Error(HPS p, const RECTL &r) {
  Disc(p, r, kRed);
  LONG size = r.xRight - r.xLeft, arm = size / 4;
  LONG cx = r.xLeft + size / 2, cy = r.yBottom + size / 2;
  for (LONG d = -arm; d < arm; ++d)
    for (LONG t = -1; t <= 1; ++t) {
      PelRgb(p, cx + d + t, cy + d, kWhite);
      PelRgb(p, cx + d + t, cy - d - 1, kWhite);
    }
}

// A yellow warning triangle with a black border and a black exclamation mark.
void Exclamation(HPS p, const RECTL &r) {
  LONG size = r.xRight - r.xLeft, cx = r.xLeft + size / 2;
  for (LONG row = 0; row < size - 2; ++row) {  // row 0 at the apex
    LONG half = row / 2 + 1;
    LONG y = r.yTop - 2 - row;
    FillRgb(p, {cx - half, y, cx + half, y + 1}, kBlack);
    if (row > 1 && row < size - 3) FillRgb(p, {cx - half + 1, y, cx + half - 1, y + 1}, kYellow);
  }
  FillRgb(p, {cx - 2, r.yBottom + 13, cx + 2, r.yTop - 10}, kBlack);
  FillRgb(p, {cx - 2, r.yBottom + 6, cx + 2, r.yBottom + 10}, kBlack);
}

}  // namespace

void DrawSystemIcon(HPS hps, const RECTL &rect, LONG pointer) {
  if (IsEmpty(rect)) return;
  switch (pointer) {
    case SPTR_ICONQUESTION:
      Question(hps, rect);
      return;
    case SPTR_ICONWARNING:
      Exclamation(hps, rect);
      return;
    case SPTR_ICONINFORMATION:
      Information(hps, rect);
      return;
    case SPTR_ICONERROR:
      Error(hps, rect);
      return;
    default:
      return;
  }
}

}  // namespace os2win
