// Breaking text into lines that fit a width, by DT_WORDBREAK's rules: a line ends at the
// last space that lets it fit, the spaces at the break belong to no line, a newline
// ("\n" or "\r\n") always ends a line, and a word too wide for a line on its own is cut
// where it must be (a line holds at least one character). WinDrawText, the static control
// and the message box all break their text here.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "os2.h"

namespace os2win {

// The width of a run of text in the font it is drawn in.
using TextWidthFn = std::function<LONG(std::string_view)>;

struct LineBreak {
  std::size_t length = 0;  // the first line is text[0, length)
  std::size_t next = 0;    // where the line after it starts
  bool more = false;       // whether there is a line after it (perhaps an empty one)
};

// The first line of text.
LineBreak BreakLine(std::string_view text, LONG maxWidth, const TextWidthFn &width);

// Every line of text; at least one, perhaps empty.
std::vector<std::string> BreakLines(std::string_view text, LONG maxWidth, const TextWidthFn &width);

}  // namespace os2win
