// The DRAGINFO records of drags from other programs, and their string handles. A record
// lives while its message is handled; the Drg* calls read it.
#pragma once

#include <string>
#include <vector>

#include "os2.h"

namespace os2win {

// A DRAGINFO of one item per file (a full path), dropped at point (desktop coordinates).
PDRAGINFO NewDragInfo(const std::vector<std::string> &files, POINTL point);
// Frees it and its strings; the window's DrgFreeDraginfo does not.
void ReleaseDragInfo(PDRAGINFO info);

}  // namespace os2win
