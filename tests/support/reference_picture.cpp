#include "tests/support/reference_picture.h"

#include <png.h>

#include <cstdio>
#include <filesystem>
#include <memory>

#include "tests/support/pm_fixture.h"
#include "tests/support/png_writer.h"

namespace refpic {

bool ReadPng(const std::string &path, Picture *picture) {
  std::unique_ptr<std::FILE, int (*)(std::FILE *)> file(std::fopen(path.c_str(), "rb"), std::fclose);
  if (!file) return false;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (info == nullptr) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return false;
  }
  std::vector<png_byte> row;
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_init_io(png, file.get());
  png_read_info(png, info);
  // Whatever the file's format, read it as 8-bit RGB.
  png_set_expand(png);
  png_set_strip_16(png);
  png_set_strip_alpha(png);
  png_set_gray_to_rgb(png);
  png_read_update_info(png, info);
  int width = static_cast<int>(png_get_image_width(png, info));
  int height = static_cast<int>(png_get_image_height(png, info));
  row.resize(png_get_rowbytes(png, info));
  picture->width = width;
  picture->height = height;
  picture->pels.assign(static_cast<std::size_t>(width) * height, 0);
  for (int y = 0; y < height; ++y) {
    png_read_row(png, row.data(), nullptr);
    for (int x = 0; x < width; ++x) {
      const png_byte *p = &row[static_cast<std::size_t>(x) * 3];
      picture->pels[static_cast<std::size_t>(y) * width + x] = (p[0] << 16) | (p[1] << 8) | p[2];
    }
  }
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

Picture WindowPicture(HWND hwnd) {
  Picture picture;
  RECTL r;
  if (!WinQueryWindowRect(hwnd, &r)) return picture;
  picture.width = r.xRight;
  picture.height = r.yTop;
  picture.pels.resize(static_cast<std::size_t>(picture.width) * picture.height);
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < picture.width; ++x)
      picture.pels[static_cast<std::size_t>(y) * picture.width + x] =
          pmtest::WindowPel(hwnd, x, picture.height - 1 - y);
  return picture;
}

::testing::AssertionResult MatchesReference(const std::string &reference, const Picture &actual) {
  std::filesystem::path path = std::filesystem::path(ZARVIX_SOURCE_DIR) / "tests" / reference;
  std::filesystem::path written = path;
  written.replace_extension(".actual.png");
  Picture expected;
  bool found = ReadPng(path.string(), &expected);
  if (found && expected == actual) {
    std::filesystem::remove(written);
    return ::testing::AssertionSuccess();
  }
  std::error_code ignored;
  std::filesystem::create_directories(written.parent_path(), ignored);
  bool saved =
      test_png::WritePng(written.string(), actual.pels.data(), actual.width, actual.height, actual.width);
  std::string where =
      saved ? "the picture drawn is in " + written.string() : "the picture drawn could not be written";
  if (!found)
    return ::testing::AssertionFailure() << "no reference picture " << path.string() << "; " << where;
  if (expected.width != actual.width || expected.height != actual.height)
    return ::testing::AssertionFailure()
           << path.string() << " is " << expected.width << " x " << expected.height << ", the picture drawn "
           << actual.width << " x " << actual.height << "; " << where;
  std::size_t differ = 0, first = 0;
  for (std::size_t i = actual.pels.size(); i-- > 0;)
    if (actual.pels[i] != expected.pels[i]) {
      ++differ;
      first = i;
    }
  return ::testing::AssertionFailure()
         << differ << " pels differ from " << path.string() << ", the first at (" << first % actual.width
         << ", " << first / actual.width << ") from the top left; " << where;
}

}  // namespace refpic
