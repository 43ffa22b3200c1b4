// Each icon has its own shape and colour, so that a question, a warning, a notice and an
// error can be told apart at a glance: a blue disc with a white question mark, a yellow
// triangle with an exclamation mark, a white disc with a blue "i", a red disc with a
// white cross.
#include <algorithm>
#include <cstdint>
#include <string>

#include "pmwin/box_icons.h"
#include "pmwin/window_tree.h"

namespace os2win {

namespace {

constexpr std::uint32_t kBlack = 0x000000, kWhite = 0xFFFFFF, kBlue = 0x0000FF, kYellow = 0xFFFF00,
                        kRed = 0xFF0000;

void Pel(os2gpi::PixelBuffer &p, LONG x, LONG y, std::uint32_t rgb) {
  if (x < 0 || y < 0 || x >= p.width || y >= p.height) return;
  p.pels[static_cast<std::size_t>(p.height - 1 - y) * p.width + x] = rgb;
}

void Fill(os2gpi::PixelBuffer &p, RECTL r, std::uint32_t rgb) {
  for (LONG y = r.yBottom; y < r.yTop; ++y)
    for (LONG x = r.xLeft; x < r.xRight; ++x) Pel(p, x, y, rgb);
}

// A disc filling the square, with a black rim one pel wide.
void Disc(os2gpi::PixelBuffer &p, const RECTL &r, std::uint32_t rgb) {
  LONG size = r.xRight - r.xLeft;
  double c = size / 2.0, outer = size / 2.0 - 1, inner = outer - 1.5;
  for (LONG y = 0; y < size; ++y)
    for (LONG x = 0; x < size; ++x) {
      double dx = x + 0.5 - c, dy = y + 0.5 - c, d2 = dx * dx + dy * dy;
      if (d2 <= inner * inner) Pel(p, r.xLeft + x, r.yBottom + y, rgb);
      else if (d2 <= outer * outer) Pel(p, r.xLeft + x, r.yBottom + y, kBlack);
    }
}

// A glyph of rows of '#' and ' ', top row first, each pel drawn 2 x 2, centred in r.
template <std::size_t N>
void Glyph(os2gpi::PixelBuffer &p, const RECTL &r, const char *const (&rows)[N], std::uint32_t rgb) {
  LONG width = 0;
  for (const char *row : rows) width = std::max<LONG>(width, static_cast<LONG>(std::char_traits<char>::length(row)));
  LONG left = (r.xLeft + r.xRight) / 2 - width, top = (r.yBottom + r.yTop) / 2 + static_cast<LONG>(N);
  for (std::size_t i = 0; i < N; ++i)
    for (LONG j = 0; rows[i][j] != '\0'; ++j)
      if (rows[i][j] == '#') Fill(p, {left + 2 * j, top - 2 * static_cast<LONG>(i) - 2, left + 2 * j + 2, top - 2 * static_cast<LONG>(i)}, rgb);
}

void Question(os2gpi::PixelBuffer &p, const RECTL &r) {
  static const char *const mark[] = {" #### ", "##  ##", "    ##", "   ## ", "  ##  ", "  ##  ", "      ", "  ##  ", "  ##  "};
  Disc(p, r, kBlue);
  Glyph(p, r, mark, kWhite);
}

void Information(os2gpi::PixelBuffer &p, const RECTL &r) {
  static const char *const mark[] = {" ## ", " ## ", "    ", "### ", " ## ", " ## ", " ## ", " ## ", "####"};
  Disc(p, r, kWhite);
  Glyph(p, r, mark, kBlue);
}

void Error(os2gpi::PixelBuffer &p, const RECTL &r) {
  Disc(p, r, kRed);
  LONG size = r.xRight - r.xLeft, arm = size / 4;
  LONG cx = r.xLeft + size / 2, cy = r.yBottom + size / 2;
  for (LONG d = -arm; d < arm; ++d)
    for (LONG t = -1; t <= 1; ++t) {
      Pel(p, cx + d + t, cy + d, kWhite);
      Pel(p, cx + d + t, cy - d - 1, kWhite);
    }
}

// A yellow warning triangle with a black border and a black exclamation mark.
void Exclamation(os2gpi::PixelBuffer &p, const RECTL &r) {
  LONG size = r.xRight - r.xLeft, cx = r.xLeft + size / 2;
  for (LONG row = 0; row < size - 2; ++row) {  // row 0 at the apex
    LONG half = row / 2 + 1;
    LONG y = r.yTop - 2 - row;
    Fill(p, {cx - half, y, cx + half, y + 1}, kBlack);
    if (row > 1 && row < size - 3) Fill(p, {cx - half + 1, y, cx + half - 1, y + 1}, kYellow);
  }
  Fill(p, {cx - 2, r.yBottom + 13, cx + 2, r.yTop - 10}, kBlack);
  Fill(p, {cx - 2, r.yBottom + 6, cx + 2, r.yBottom + 10}, kBlack);
}

}  // namespace

void DrawBoxIcon(os2gpi::PixelBuffer &picture, const RECTL &rect, ULONG iconStyle) {
  if (IsEmpty(rect)) return;
  switch (iconStyle) {
    case MB_ICONQUESTION: Question(picture, rect); return;
    case MB_ICONEXCLAMATION: Exclamation(picture, rect); return;
    case MB_ICONASTERISK: Information(picture, rect); return;
    case MB_ICONHAND: Error(picture, rect); return;
    default: return;
  }
}

}  // namespace os2win
