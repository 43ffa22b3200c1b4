// The message box's layout: its size, and where its title, icon, text and buttons go.
#include <algorithm>

#include "pmwin/line_break.h"
#include "pmwin/message_box.h"

namespace os2win {

namespace {
// All sizes are in pels, the unit the box's dialog template is created in.
constexpr LONG kBorder = 1;
constexpr LONG kTitleHeight = 20;
constexpr LONG kMargin = 12;
constexpr LONG kIconSize = 32;
constexpr LONG kLineHeight = 20;
constexpr LONG kMaxTextWidth = 360;
constexpr LONG kButtonWidth = 72;
constexpr LONG kButtonHeight = 26;
constexpr LONG kButtonGap = 8;
constexpr LONG kMinWidth = 200;

}  // namespace

std::vector<std::string> WrapText(const std::string &text, LONG maxWidth,
                                  const std::function<LONG(const std::string &)> &width) {
  // Each run is copied into a string because the caller's width function takes no view.
  return BreakLines(text, maxWidth, [&](std::string_view run) { return width(std::string(run)); });
}

ULONG BoxIconOf(ULONG style) {
  // Only these four bits choose the icon; a value outside the four cases gives 0, which LayOutBox
  // takes as no icon and no gap.
  ULONG icon = style & 0x00F0;
  switch (icon) {
    case MB_ICONQUESTION:
    case MB_ICONEXCLAMATION:
    case MB_ICONASTERISK:
    case MB_ICONHAND:
      return icon;
    default:
      return 0;
  }
}

BoxLayout LayOutBox(const char *text, const char *caption, ULONG style,
                    const std::function<LONG(const std::string &)> &width) {
  BoxLayout box;
  box.lines = WrapText(text ? text : "", kMaxTextWidth, width);
  LONG textWidth = 0;
  for (const std::string &line : box.lines) textWidth = std::max(textWidth, width(line));

  // Order matters: BuildTemplate makes the first button the default. Any other button style gets
  // OK alone.
  switch (style & 0x000F) {
    case MB_OKCANCEL:
      box.buttons = {{MBID_OK, "OK", {}}, {MBID_CANCEL, "Cancel", {}}};
      break;
    case MB_YESNO:
      box.buttons = {{MBID_YES, "Yes", {}}, {MBID_NO, "No", {}}};
      break;
    default:
      box.buttons = {{MBID_OK, "OK", {}}};
  }
  // One gap fewer than buttons: two take 2 * 80 - 8 = 152.
  LONG buttonsWidth = static_cast<LONG>(box.buttons.size()) * (kButtonWidth + kButtonGap) - kButtonGap;
  // Empty text still has one line. BuildTemplate divides this height by the line count, so it must
  // stay an exact multiple.
  LONG textHeight = static_cast<LONG>(box.lines.size()) * kLineHeight;
  // A box of no MB_ICON style has no icon, and its text starts at the margin.
  LONG iconSize = BoxIconOf(style) == 0 ? 0 : kIconSize;
  LONG iconGap = iconSize == 0 ? 0 : kMargin;
  LONG bodyHeight = std::max(iconSize, textHeight);
  // The caption is not wrapped, so a long one can widen the box past what kMaxTextWidth allows the
  // text.
  box.width = std::max({kMinWidth, 2 * kBorder + 2 * kMargin + iconGap + iconSize + textWidth,
                        2 * kBorder + 2 * kMargin + buttonsWidth,
                        2 * kBorder + 2 * kMargin + width(caption ? caption : "")});
  // The three margins lie below the title, below the body and below the buttons. One line without
  // an icon gives 2 + 20 + 26 + 20 + 36 = 104.
  box.height = 2 * kBorder + kTitleHeight + kButtonHeight + bodyHeight + 3 * kMargin;

  // Coordinates grow upwards from the bottom left, so the title and body are placed down from the
  // top, the buttons up from the bottom.
  LONG top = box.height - kBorder;
  box.title = {kBorder, top - kTitleHeight, box.width - kBorder, top};
  LONG bodyTop = box.title.yBottom - kMargin;
  box.iconStyle = BoxIconOf(style);
  // Without an icon this rectangle has no width, so its right edge is the margin where the text
  // starts.
  box.icon = {kBorder + kMargin, bodyTop - iconSize, kBorder + kMargin + iconSize, bodyTop};
  box.text = {box.icon.xRight + iconGap, bodyTop - textHeight, box.width - kBorder - kMargin, bodyTop};
  // Centres the row: in a box 200 wide, two buttons start at 24 and 104.
  LONG x = (box.width - buttonsWidth) / 2;
  for (BoxButton &button : box.buttons) {
    button.place = {x, kBorder + kMargin, x + kButtonWidth, kBorder + kMargin + kButtonHeight};
    x += kButtonWidth + kButtonGap;
  }
  return box;
}

}  // namespace os2win
