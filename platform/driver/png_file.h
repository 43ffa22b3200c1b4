// PNG files of 8-bit channels, written whole or not at all: the headless driver's
// screenshots, the icon tool's icons and the pictures tests leave for a person.
#pragma once

#include <cstdint>
#include <functional>

namespace os2drv {

// Fills row y (0 at the top) with width pels of 3 bytes (R, G, B), or 4 with alpha.
using PngRowFn = std::function<void(int y, std::uint8_t *row)>;

// Writes a width x height PNG to path, RGB or, where alpha is set, RGBA; false when the
// file could not be written whole (a file left half written is removed).
bool WritePngFile(const char *path, int width, int height, bool alpha, const PngRowFn &row);

}  // namespace os2drv
