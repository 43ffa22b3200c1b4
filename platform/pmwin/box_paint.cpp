// The message box's picture: a frame, a title bar with the caption, the icon of its style,
// the text and the buttons, in the system colours.
#include <algorithm>
#include <cstdlib>

#include "pmgpi/window_ps.h"
#include "pmwin/box_icons.h"
#include "pmwin/box_paint.h"
#include "pmwin/colors.h"
#include "pmwin/dialog_units.h"
#include "pmwin/paint.h"
#include "pmwin/window_tree.h"

namespace os2win {

namespace {

// Gives a system colour as the unsigned pel value that Fill stores. ColorIndexToRgb leaves its
// output alone when it fails, so the zero set here makes an index without a colour come out black.
std::uint32_t Sys(LONG index) {
  LONG rgb = 0;
  ColorIndexToRgb(index, &rgb);
  return static_cast<std::uint32_t>(rgb);
}

// Pels of the window's picture, PM coordinates, clipped to the picture.
void Fill(os2gpi::PixelBuffer &p, RECTL r, std::uint32_t rgb) {
  // Clip before the loop, since the rows are written straight into the pel array with no further
  // check. PM's y grows upward while the array starts with the top row, hence height - 1 - y: in a
  // picture 100 high, y = 0 is row 99.
  r = Intersect(r, {0, 0, p.width, p.height});
  for (LONG y = r.yBottom; y < r.yTop; ++y)
    std::fill_n(&p.pels[static_cast<std::size_t>(p.height - 1 - y) * p.width + r.xLeft],
                r.xRight - r.xLeft, rgb);
}

// Light falls from the top left, and a sunken button swaps the two colours. The dark edges go
// last, so they own the top right and bottom left corner pels that both pairs cover.
void Bevel(os2gpi::PixelBuffer &p, const RECTL &r, bool sunken) {
  std::uint32_t light = Sys(SYSCLR_BUTTONLIGHT), dark = Sys(SYSCLR_BUTTONDARK);
  if (sunken) std::swap(light, dark);
  Fill(p, {r.xLeft, r.yTop - 1, r.xRight, r.yTop}, light);
  Fill(p, {r.xLeft, r.yBottom, r.xLeft + 1, r.yTop}, light);
  Fill(p, {r.xLeft, r.yBottom, r.xRight, r.yBottom + 1}, dark);
  Fill(p, {r.xRight - 1, r.yBottom, r.xRight, r.yTop}, dark);
}

// Text in the PS's default font, the system font.
void Text(HPS hps, const std::string &text, const RECTL &r, ULONG flags, std::uint32_t rgb) {
  // WinDrawText takes a rectangle it may write to, so it gets a copy and the caller's layout stays
  // as it was.
  RECTL place = r;
  WinDrawText(hps, static_cast<LONG>(text.size()), text.c_str(), &place, static_cast<LONG>(rgb), 0, flags);
}

}  // namespace

namespace {

// The box's font: the platform's proportional system face, or the default font where
// there is none.
void SelectBoxFont(HPS hps) {
  constexpr LONG kFont = 1;
  if (os2gpi::CreateLogFontByName(hps, kFont, "System Proportional", 10, 0) != GPI_ERROR) GpiSetCharSet(hps, kFont);
}

}  // namespace

LONG BoxTextWidth(const std::string &text) {
  // Measuring needs a presentation space but draws nothing, so a picture of one pel is enough. The
  // font is chosen as in DrawTexts, so the width measured is the width drawn.
  os2gpi::PixelBuffer scratch;
  scratch.pels.assign(1, 0);
  scratch.width = scratch.height = 1;
  HPS hps = os2gpi::CreateWindowPS(&scratch, 0, 0, {0, 0, 0, 0});
  SelectBoxFont(hps);
  LONG width = os2gpi::TextWidth(hps, text.data(), static_cast<LONG>(text.size()));
  os2gpi::DestroyWindowPS(hps);
  return width;
}

namespace {

void DrawTexts(Window *w, const BoxLayout &layout, const std::string &caption) {
  HPS hps = os2gpi::CreateWindowPS(&w->content, 0, 0, WindowRect(w));
  // RGB mode, because Text passes colour values from Sys and not colour indices.
  GpiCreateLogColorTable(hps, 0, LCOLF_RGB, 0, 0, nullptr);
  SelectBoxFont(hps);
  Text(hps, caption, layout.title, DT_CENTER | DT_VCENTER, Sys(SYSCLR_ACTIVETITLETEXT));
  // The lines share the text's height equally: 50 pels for 3 lines gives 16 each, with 2 left over
  // at the bottom. No lines means no division.
  LONG lineHeight = layout.lines.empty() ? 0 : (layout.text.yTop - layout.text.yBottom) / static_cast<LONG>(layout.lines.size());
  LONG top = layout.text.yTop;
  for (const std::string &line : layout.lines) {
    Text(hps, line, {layout.text.xLeft, top - lineHeight, layout.text.xRight, top}, DT_LEFT | DT_VCENTER,
         Sys(SYSCLR_WINDOWTEXT));
    top -= lineHeight;
  }
  for (const BoxButton &button : layout.buttons)
    Text(hps, button.label, button.place, DT_CENTER | DT_VCENTER, Sys(SYSCLR_BUTTONTEXT));
  os2gpi::DestroyWindowPS(hps);
}

}  // namespace

void PaintBox(Window *w, const BoxLayout &layout, const std::string &caption, int pressed) {
  os2gpi::PixelBuffer &p = w->content;
  RECTL all = WindowRect(w);
  Fill(p, all, Sys(SYSCLR_DIALOGBACKGROUND));
  Fill(p, {0, 0, all.xRight, 1}, Sys(SYSCLR_WINDOWFRAME));
  Fill(p, {0, all.yTop - 1, all.xRight, all.yTop}, Sys(SYSCLR_WINDOWFRAME));
  Fill(p, {0, 0, 1, all.yTop}, Sys(SYSCLR_WINDOWFRAME));
  Fill(p, {all.xRight - 1, 0, all.xRight, all.yTop}, Sys(SYSCLR_WINDOWFRAME));
  Fill(p, layout.title, Sys(SYSCLR_ACTIVETITLE));
  DrawBoxIcon(p, layout.icon, layout.iconStyle);
  for (std::size_t i = 0; i < layout.buttons.size(); ++i) {
    const RECTL &b = layout.buttons[i].place;
    Fill(p, b, Sys(SYSCLR_BUTTONMIDDLE));
    // With pressed at -1 no index matches, and every button is drawn raised.
    Bevel(p, b, static_cast<int>(i) == pressed);
    if (i == 0) {  // the default button's dark outline
      // The outline lies one pel outside the button, so it leaves the bevel whole but covers
      // whatever borders the button there.
      RECTL o{b.xLeft - 1, b.yBottom - 1, b.xRight + 1, b.yTop + 1};
      Fill(p, {o.xLeft, o.yBottom, o.xRight, o.yBottom + 1}, 0x000000);
      Fill(p, {o.xLeft, o.yTop - 1, o.xRight, o.yTop}, 0x000000);
      Fill(p, {o.xLeft, o.yBottom, o.xLeft + 1, o.yTop}, 0x000000);
      Fill(p, {o.xRight - 1, o.yBottom, o.xRight, o.yTop}, 0x000000);
    }
  }
  // The texts come after all the fills, which would otherwise paint over them.
  DrawTexts(w, layout, caption);
  Validate(w);
  // The fills changed only the window's own picture; this composes it into the top-level window's
  // picture and has the driver show it.
  Recompose(w, all);
}

}  // namespace os2win
