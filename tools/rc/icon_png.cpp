/*
 * Turns a palette picture into RGBA rows in memory and has libpng write them to a file. The file,
 * the pels and the row pointers are all ready before libpng starts, since its errors jump back
 * over the calls in between. Success is reported only after the last buffered bytes are flushed.
 */
#include "icon_png.h"

#include <png.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "palette.h"

namespace rc {

bool WritePointerPng(const Picture &pointer, const std::filesystem::path &path, std::string *error) {
  std::unique_ptr<std::FILE, int (*)(std::FILE *)> file(std::fopen(path.c_str(), "wb"), std::fclose);
  if (!file) {
    *error = path.string() + ": cannot create";
    return false;
  }
  std::vector<png_byte> rgba(static_cast<std::size_t>(pointer.width) * pointer.height * 4);
  for (std::size_t i = 0; i < pointer.indices.size(); ++i) {
    std::uint32_t rgb = kPalette[pointer.indices[i]];
    // A picture without a transparency table is opaque throughout.
    bool clear = !pointer.transparent.empty() && pointer.transparent[i];
    rgba[4 * i] = static_cast<png_byte>(rgb >> 16);
    rgba[4 * i + 1] = static_cast<png_byte>(rgb >> 8);
    rgba[4 * i + 2] = static_cast<png_byte>(rgb);
    rgba[4 * i + 3] = clear ? 0 : 255;
  }
  // The rows point into rgba and copy nothing, so rgba must keep its size until the image is
  // written.
  std::vector<png_bytep> rows(pointer.height);
  for (int y = 0; y < pointer.height; ++y) rows[y] = rgba.data() + static_cast<std::size_t>(y) * pointer.width * 4;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // libpng reports a failure by a long jump back here, so everything with a destructor
  // exists before this point.
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, info ? &info : nullptr);
    *error = path.string() + ": cannot write the PNG";
    return false;
  }
  png_init_io(png, file.get());
  png_set_IHDR(png, info, pointer.width, pointer.height, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  png_write_image(png, rows.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // The file's deleter drops the result of fclose, so a full disk has to be noticed here.
  if (std::fflush(file.get()) != 0) {
    *error = path.string() + ": cannot write";
    return false;
  }
  return true;
}

}  // namespace rc
