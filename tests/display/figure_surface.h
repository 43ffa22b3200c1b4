// A small window-PS surface in RGB mode for drawing a figure and reading its pels in PM
// coordinates (bottom-left origin, y up).
#pragma once

#include <cstdint>
#include <string>

#include "os2.h"
#include "pmgpi/window_ps.h"
#include "tests/support/png_writer.h"

namespace display_test {

inline constexpr std::uint32_t kBlack = 0x000000;
inline constexpr std::uint32_t kLit = 0x00FFFF;
inline constexpr std::uint32_t kDim = 0x008080;

struct FigureSurface {
  os2gpi::PixelBuffer buffer;
  HPS hps = NULLHANDLE;

  FigureSurface(int width, int height) {
    buffer.ResizeKeepingTopLeft(width, height);
    hps = os2gpi::CreateWindowPS(&buffer, 0, 0, RECTL{0, 0, width, height});
    // Switches the PS from colour indices to RGB values, so that a colour such as 0xFF0000 set by
    // a test is the value it later looks for in the pels.
    GpiCreateLogColorTable(hps, LCOL_PURECOLOR, LCOLF_RGB, 0, 0, nullptr);
  }
  ~FigureSurface() { os2gpi::DestroyWindowPS(hps); }
  // A copy would hold the same hps, which both destructors would then destroy.
  FigureSurface(const FigureSurface &) = delete;
  FigureSurface &operator=(const FigureSurface &) = delete;

  // Rows are stored top first, so y is flipped: at height 47, y 0 reads row 46. Coordinates are
  // not range-checked; callers must stay inside the surface.
  std::uint32_t At(LONG x, LONG y) const { return buffer.pels[(buffer.height - 1 - y) * buffer.width + x]; }
  int Count(std::uint32_t rgb) const {
    int n = 0;
    for (std::uint32_t pel : buffer.pels) n += pel == rgb;
    return n;
  }
  void Save(const std::string &name) const {
    test_png::WritePng(test_png::PicturePath(name), buffer.pels.data(), buffer.width, buffer.height,
                       buffer.width);
  }
};

}  // namespace display_test
