// PNG screenshots of the headless driver's virtual screen.
#include <png.h>

#include <cstdio>
#include <memory>

#include "driver/headless/headless.h"
#include "driver/headless/headless_state.h"

namespace os2drv::headless {

namespace {

bool WritePng(const char *path, int width, int height, const std::vector<png_byte> &rgb) {
  std::unique_ptr<FILE, int (*)(FILE *)> file(std::fopen(path, "wb"), &std::fclose);
  if (!file) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, info ? &info : nullptr);
    return false;
  }
  png_init_io(png, file.get());
  png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y)
    png_write_row(png, &rgb[static_cast<std::size_t>(y) * width * 3]);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return std::fflush(file.get()) == 0;
}

}  // namespace

bool Screenshot(const char *path) {
  int width = 0, height = 0;
  std::vector<png_byte> rgb;
  bool open = WithState([&](State &s) {
    width = s.screen.width;
    height = s.screen.height;
    rgb.resize(static_cast<std::size_t>(width) * height * 3);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        std::uint32_t pel = ComposedPel(s, x, y);
        png_byte *out = &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
        out[0] = (pel >> 16) & 0xFF;
        out[1] = (pel >> 8) & 0xFF;
        out[2] = pel & 0xFF;
      }
  });
  return open && WritePng(path, width, height, rgb);
}

}  // namespace os2drv::headless
