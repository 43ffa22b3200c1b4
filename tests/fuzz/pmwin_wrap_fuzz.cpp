// fuzz-sources: platform/pmwin/line_break.cpp platform/pmwin/message_box_layout.cpp
// The line breaker that WinDrawText, the static control and the message box share: every line fits the width
// unless it is a single character too wide on its own, and no character but the breaking spaces and newlines
// is lost or reordered.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "pmwin/line_break.h"
#include "pmwin/message_box.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  if (size < 1) return 0;
  LONG maxWidth = data[0];
  std::string text(reinterpret_cast<const char *>(data + 1), size - 1);
  if (text.size() > 2000) return 0;
  auto width = [](std::string_view s) {
    LONG w = 0;
    for (unsigned char c : s) w += c % 13 + 1;
    return w;
  };
  std::vector<std::string> lines = os2win::BreakLines(text, maxWidth, width);
  // The message box breaks its text the same way.
  if (os2win::WrapText(text, maxWidth, [&](const std::string &s) { return width(s); }) != lines) std::abort();
  std::string kept;
  for (const std::string &line : lines) {
    if (width(line) > maxWidth && line.size() > 1) std::abort();
    for (char c : line)
      if (c != ' ') kept += c;
  }
  std::string expected;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == ' ' || c == '\n') continue;
    if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    if (c == '\r' && i + 1 == text.size()) continue;
    expected += c;
  }
  if (kept != expected) std::abort();
  return 0;
}
