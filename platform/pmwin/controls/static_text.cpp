// SS_TEXT: the window text in the control's font and foreground colour, aligned by the
// DT_ flags of the style; with DT_WORDBREAK, as many lines of whole words as it takes.
// Only a background colour of the control's own is filled in: without one, the text
// stands on whatever lies beneath.
#include <string>
#include <vector>

#include "pmwin/controls/control_look.h"
#include "pmwin/controls/static_paint.h"

namespace os2win {

namespace {

LONG WidthOf(HPS hps, const std::string &text, ULONG flags) {
  RECTL place = TextPlace(hps, text.c_str(), {0, 0, 0x7FFF, 0x7FFF}, flags & DT_MNEMONIC);
  return place.xRight - place.xLeft;
}

// The lines of whole words that fit width; a word wider than the box gets a line of its
// own.
std::vector<std::string> BreakLines(HPS hps, const std::string &text, LONG width, ULONG flags) {
  std::vector<std::string> lines;
  std::string line;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t start = text.find_first_not_of(' ', pos);
    if (start == std::string::npos) break;
    std::size_t end = text.find(' ', start);
    if (end == std::string::npos) end = text.size();
    std::string word = text.substr(start, end - start);
    std::string longer = line.empty() ? word : line + " " + word;
    if (!line.empty() && WidthOf(hps, longer, flags) > width) {
      lines.push_back(line);
      line = word;
    } else {
      line = longer;
    }
    pos = end;
  }
  if (!line.empty() || lines.empty()) lines.push_back(line);
  return lines;
}

void DrawLines(HPS hps, const std::vector<std::string> &lines, const RECTL &rect, ULONG flags,
               LONG fore, bool halftone) {
  FONTMETRICS fm{};
  GpiQueryFontMetrics(hps, sizeof fm, &fm);
  LONG lineHeight = fm.lMaxAscender + fm.lMaxDescender;
  LONG total = lineHeight * static_cast<LONG>(lines.size());
  LONG top = rect.yTop;
  if (flags & DT_VCENTER) top = rect.yBottom + (rect.yTop - rect.yBottom + total) / 2;
  else if (flags & DT_BOTTOM) top = rect.yBottom + total;
  ULONG across = flags & (DT_CENTER | DT_RIGHT | DT_MNEMONIC);
  for (const std::string &line : lines) {
    DrawTextLine(hps, line.c_str(), {rect.xLeft, top - lineHeight, rect.xRight, top}, across | DT_TOP, fore,
                 halftone);
    top -= lineHeight;
  }
}

}  // namespace

void PaintStaticText(HWND hwnd, HPS hps, const RECTL &rect) {
  ULONG flags = WinQueryWindowULong(hwnd, QWL_STYLE) & kStaticTextFlags;
  LONG back;
  if (OwnColor(hwnd, PP_BACKGROUNDCOLOR, PP_BACKGROUNDCOLORINDEX, &back)) FillRgb(hps, rect, back);
  std::string text = TextOf(hwnd);
  if (text.empty()) return;
  LONG fore = ControlColor(hwnd, PP_FOREGROUNDCOLOR, PP_FOREGROUNDCOLORINDEX, SYSCLR_WINDOWSTATICTEXT, true);
  bool halftone = (flags & DT_HALFTONE) || !WinIsWindowEnabled(hwnd);
  if (!(flags & DT_WORDBREAK)) {
    DrawTextLine(hps, text.c_str(), rect, flags & ~DT_HALFTONE, fore, halftone);
    return;
  }
  DrawLines(hps, BreakLines(hps, text, rect.xRight - rect.xLeft, flags), rect, flags, fore, halftone);
}

}  // namespace os2win
