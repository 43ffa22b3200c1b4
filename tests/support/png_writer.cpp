#include "png_writer.h"

#include <filesystem>

#include "driver/png_file.h"

namespace test_png {

bool WritePng(const std::string &path, const std::uint32_t *pels, int width, int height, int stride) {
  if (!pels) return false;
  return os2drv::WritePngFile(path.c_str(), width, height, false, [&](int y, std::uint8_t *row) {
    for (int x = 0; x < width; ++x) {
      std::uint32_t pel = pels[static_cast<std::size_t>(y) * stride + x];
      row[x * 3] = static_cast<std::uint8_t>(pel >> 16);
      row[x * 3 + 1] = static_cast<std::uint8_t>(pel >> 8);
      row[x * 3 + 2] = static_cast<std::uint8_t>(pel);
    }
  });
}

std::string PicturePath(const std::string &name) {
  std::filesystem::path dir = std::filesystem::path(ZARVIX_BINARY_DIR) / "test-pictures";
  std::error_code error;
  std::filesystem::create_directories(dir, error);
  return (dir / name).string();
}

}  // namespace test_png
