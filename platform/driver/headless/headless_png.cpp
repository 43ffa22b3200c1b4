// PNG screenshots of the headless driver's virtual screen.
#include <algorithm>
#include <vector>

#include "driver/headless/headless.h"
#include "driver/headless/headless_state.h"
#include "driver/png_file.h"

namespace os2drv::headless {

// Copies the screen while WithState holds the mutex and writes the file after it returns, so
// encoding and disk work do not hold up the driver. With no open headless driver the result is
// false and no file is created.
bool Screenshot(const char *path) {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgb;
  bool open = WithState([&](State &s) {
    width = s.screen.width;
    height = s.screen.height;
    rgb.resize(static_cast<std::size_t>(width) * height * 3);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        std::uint32_t pel = ComposedPel(s, x, y);
        // On a 1024 pel wide screen, pel (2, 1) starts at byte (1 * 1024 + 2) * 3 = 3078; a pel of
        // 0x123456 is stored as 0x12, 0x34, 0x56.
        std::uint8_t *out = &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
        out[0] = (pel >> 16) & 0xFF;
        out[1] = (pel >> 8) & 0xFF;
        out[2] = pel & 0xFF;
      }
  });
  return open && WritePngFile(path, width, height, false, [&](int y, std::uint8_t *row) {
           std::copy_n(&rgb[static_cast<std::size_t>(y) * width * 3], static_cast<std::size_t>(width) * 3,
                       row);
         });
}

}  // namespace os2drv::headless
