// The bitmaps that GpiLoadBitmap loads: a table of {id, size, pels} per module that the
// resource compiler's output (or a test) fills before the bitmaps are loaded.
#pragma once

#include <cstdint>
#include <span>

#include "os2.h"

namespace os2gpi {

struct BitmapResource {
  ULONG id = 0;
  int width = 0;
  int height = 0;
  // width x height pels 0x00RRGGBB, row 0 at the top.
  std::span<const std::uint32_t> pels;
};

// Adds bitmaps to module's table (NULLHANDLE: the program's own resources), replacing any
// of the same id. The pels are copied. False, and nothing added, when a record's pels do
// not match its size.
bool RegisterBitmapResources(HMODULE module, std::span<const BitmapResource> bitmaps);
// Empties every table.
void ClearBitmapResources();

}  // namespace os2gpi
