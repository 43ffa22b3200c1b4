// A small window-PS surface for pel-by-pel checks: pels are read in PM coordinates
// (bottom left origin, y up) and shown as text pictures, one character a pel.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "os2.h"
#include "pmgpi/window_ps.h"

namespace pmgpi_test {

inline constexpr std::uint32_t kBlack = 0x000000;

struct Surface {
  os2gpi::PixelBuffer buffer;
  HPS hps = NULLHANDLE;

  // A window covering the whole buffer, its clip the whole window.
  Surface(int width, int height, std::uint32_t fill = kBlack) {
    buffer.ResizeKeepingTopLeft(width, height);
    buffer.pels.assign(buffer.pels.size(), fill);
    hps = os2gpi::CreateWindowPS(&buffer, 0, 0, RECTL{0, 0, width, height});
  }
  ~Surface() { os2gpi::DestroyWindowPS(hps); }
  Surface(const Surface &) = delete;
  Surface &operator=(const Surface &) = delete;

  // The pel at buffer position (x, y), counted from the bottom left.
  std::uint32_t At(int x, int y) const { return buffer.pels[(buffer.height - 1 - y) * buffer.width + x]; }

  // Rows from the top; '.' for background, '#' for ink, or the character legend gives.
  std::string Picture(std::uint32_t background = kBlack,
                      const std::map<std::uint32_t, char> &legend = {}) const {
    std::string out;
    for (int y = buffer.height - 1; y >= 0; --y) {
      for (int x = 0; x < buffer.width; ++x) {
        std::uint32_t pel = At(x, y);
        auto it = legend.find(pel);
        out += it != legend.end() ? it->second : pel == background ? '.' : '#';
      }
      out += '\n';
    }
    return out;
  }

  int Count(std::uint32_t rgb) const {
    int n = 0;
    for (std::uint32_t pel : buffer.pels) n += pel == rgb;
    return n;
  }
};

// Puts the PS into RGB mode, as the program does before drawing in its own colours.
inline void UseRgb(HPS hps) { GpiCreateLogColorTable(hps, LCOL_PURECOLOR, LCOLF_RGB, 0, 0, nullptr); }

}  // namespace pmgpi_test
