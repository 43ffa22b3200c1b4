// The message box's layout: the text broken into lines, and where the parts of the box go.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "os2.h"

namespace os2win {

struct BoxButton {
  ULONG id;
  const char *label;
  RECTL place;
};

struct BoxLayout {
  LONG width = 0, height = 0;
  std::vector<std::string> lines;
  RECTL title{}, icon{}, text{};  // icon is empty for a box without one
  ULONG iconStyle = 0;            // MB_ICONQUESTION ... MB_ICONHAND, or 0
  std::vector<BoxButton> buttons;
};

// The MB_ICON style of a box's style bits, or 0 for none (or one this box does not know).
ULONG BoxIconOf(ULONG style);

// Lays a box out for its text, caption and MB_ style; width(s) measures a run of text in
// the box's font.
BoxLayout LayOutBox(const char *text, const char *caption, ULONG style,
                    const std::function<LONG(const std::string &)> &width);

// The width of a run of text in the box's font.
LONG BoxTextWidth(const std::string &text);

// Breaks text into lines no wider than maxWidth: at spaces where it can, inside a word
// only when the word alone is too wide; a newline always breaks.
std::vector<std::string> WrapText(const std::string &text, LONG maxWidth,
                                  const std::function<LONG(const std::string &)> &width);

}  // namespace os2win
