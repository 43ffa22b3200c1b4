// SS_ICON: the pointer named by the window text ("#100") among the program's resources,
// drawn at its own size in the middle of the control; its mask leaves the transparent pels
// unpainted, so what lies beneath shows there.
#include <cstdlib>
#include <string>

#include "pmwin/controls/control_look.h"
#include "pmwin/controls/static_paint.h"
#include "resources/resources.h"

namespace os2win {

namespace {

// "#100" names pointer 100; any other text names none.
ULONG PointerId(const std::string &text) {
  if (text.size() < 2 || text[0] != '#') return 0;
  char *end = nullptr;
  unsigned long id = std::strtoul(text.c_str() + 1, &end, 10);
  return *end == '\0' && id <= 0xFFFF ? static_cast<ULONG>(id) : 0;
}

// One row of the pointer, as runs of one colour between transparent pels.
void DrawRow(HPS hps, const os2res::PointerResource &p, int row, LONG left, LONG y) {
  const std::size_t base = static_cast<std::size_t>(row) * p.width;
  for (int x = 0; x < p.width;) {
    if (p.transparent[base + x]) {
      ++x;
      continue;
    }
    int end = x + 1;
    while (end < p.width && !p.transparent[base + end] && p.indices[base + end] == p.indices[base + x]) ++end;
    FillRgb(hps, {left + x, y, left + end, y + 1}, static_cast<LONG>(p.palette[p.indices[base + x] & 0x0F]));
    x = end;
  }
}

}  // namespace

void PaintStaticIcon(HWND hwnd, HPS hps, const RECTL &rect) {
  ULONG id = PointerId(TextOf(hwnd));
  const os2res::PointerResource *pointer = id != 0 ? os2res::FindPointer(NULLHANDLE, id) : nullptr;
  if (pointer == nullptr) return;
  LONG left = rect.xLeft + (rect.xRight - rect.xLeft - pointer->width) / 2;
  LONG top = rect.yTop - (rect.yTop - rect.yBottom - pointer->height) / 2;
  for (int row = 0; row < pointer->height; ++row) DrawRow(hps, *pointer, row, left, top - 1 - row);
}

}  // namespace os2win
