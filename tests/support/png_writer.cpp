#include "png_writer.h"

#include <png.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

namespace test_png {

bool WritePng(const std::string &path, const std::uint32_t *pels, int width, int height, int stride) {
  if (width <= 0 || height <= 0 || !pels) return false;
  std::unique_ptr<std::FILE, int (*)(std::FILE *)> file(std::fopen(path.c_str(), "wb"), std::fclose);
  if (!file) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  std::vector<png_byte> row(static_cast<std::size_t>(width) * 3);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file.get());
  png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      std::uint32_t pel = pels[static_cast<std::size_t>(y) * stride + x];
      row[x * 3] = static_cast<png_byte>(pel >> 16);
      row[x * 3 + 1] = static_cast<png_byte>(pel >> 8);
      row[x * 3 + 2] = static_cast<png_byte>(pel);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return std::fflush(file.get()) == 0;
}

std::string PicturePath(const std::string &name) {
  std::filesystem::path dir = std::filesystem::path(ZARVIX_BINARY_DIR) / "test-pictures";
  std::error_code error;
  std::filesystem::create_directories(dir, error);
  return (dir / name).string();
}

}  // namespace test_png
