// The standard 16-colour palette of the pictures (0x00RRGGBB), in the order of 16-colour
// bitmaps: index 7 dark grey, index 8 pale grey.
#pragma once

#include <cstdint>

namespace rc {

inline constexpr std::uint32_t kPalette[16] = {
    0x000000,  // 0 black
    0x800000,  // 1 dark red
    0x008000,  // 2 dark green
    0x808000,  // 3 olive
    0x000080,  // 4 dark blue
    0x800080,  // 5 dark magenta
    0x008080,  // 6 dark cyan
    0x808080,  // 7 dark grey
    0xCCCCCC,  // 8 pale grey
    0xFF0000,  // 9 red
    0x00FF00,  // 10 green
    0xFFFF00,  // 11 yellow
    0x0000FF,  // 12 blue
    0xFF00FF,  // 13 magenta
    0x00FFFF,  // 14 cyan
    0xFFFFFF,  // 15 white
};

// The index of a palette colour, or -1.
inline int PaletteIndex(std::uint32_t rgb) {
  for (int i = 0; i < 16; ++i)
    if (kPalette[i] == rgb) return i;
  return -1;
}

}  // namespace rc
