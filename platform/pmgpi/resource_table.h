// pmgpi's own view of the bitmap resource table.
#pragma once

#include <cstdint>
#include <vector>

#include "os2.h"

namespace os2gpi {

struct LoadedResource {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pels;  // row 0 at the top
};

bool FindBitmapResource(HMODULE module, ULONG id, LoadedResource *out);

}  // namespace os2gpi
