// The line breaker. Widths grow with the text, so the search for the longest line that
// fits stops at the first break that does not.
#include "pmwin/line_break.h"

namespace os2win {

namespace {

// Past the spaces at a break, and past the newline they lead up to.
LineBreak After(std::string_view text, std::size_t length, std::size_t from) {
  std::size_t next = from;
  while (next < text.size() && text[next] == ' ') ++next;
  bool newline = false;
  if (next + 1 < text.size() && text[next] == '\r' && text[next + 1] == '\n') ++next;
  if (next < text.size() && text[next] == '\n') {
    ++next;
    newline = true;
  }
  return {length, next, newline || next < text.size()};
}

}  // namespace

LineBreak BreakLine(std::string_view text, LONG maxWidth, const TextWidthFn &width) {
  std::size_t paragraph = text.find('\n');
  bool newline = paragraph != std::string_view::npos;
  if (!newline) paragraph = text.size();
  std::size_t end = paragraph;
  if (end > 0 && text[end - 1] == '\r') --end;  // "\r\n", or a "\r" that ends the text
  if (end == 0 || width(text.substr(0, end)) <= maxWidth)
    return {end, newline ? paragraph + 1 : text.size(), newline};
  // The longest run of whole words that fits.
  std::size_t fits = 0;
  for (std::size_t i = 1; i < end; ++i) {
    if (text[i] != ' ' || text[i - 1] == ' ') continue;
    if (width(text.substr(0, i)) > maxWidth) break;
    fits = i;
  }
  if (fits > 0) return After(text, fits, fits);
  // The first word alone is too wide: as much of it as fits, one character at least.
  std::size_t cut = 1;
  while (cut < end && width(text.substr(0, cut + 1)) <= maxWidth) ++cut;
  return After(text, cut, cut);
}

std::vector<std::string> BreakLines(std::string_view text, LONG maxWidth, const TextWidthFn &width) {
  std::vector<std::string> lines;
  for (std::size_t pos = 0;;) {
    LineBreak line = BreakLine(text.substr(pos), maxWidth, width);
    lines.emplace_back(text.substr(pos, line.length));
    if (!line.more) break;
    pos += line.next;
  }
  return lines;
}

}  // namespace os2win
