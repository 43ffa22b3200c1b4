/*
 * Encodes rows of pels as a PNG through libpng. WritePngFile owns the file and a buffer for one
 * row; WriteRows makes the libpng calls and has the caller's function refill that buffer for each
 * row, from the top down. Failure at any step after the file was opened leads to its removal.
 */
#include "driver/png_file.h"

#include <png.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace os2drv {

namespace {

// The libpng part, apart from the removal of a failed file: setjmp must not cross objects
// with destructors that the jump would skip.
bool WriteRows(std::FILE *file, int width, int height, bool alpha, const PngRowFn &row,
               std::vector<png_byte> &line) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // Catches the failure of either create call, since info stays null when png is null.
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  // An error in a libpng call below jumps back here with a nonzero value.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, width, height, 8, alpha ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y) {
    row(y, line.data());
    png_write_row(png, line.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

bool WritePngFile(const char *path, int width, int height, bool alpha, const PngRowFn &row) {
  if (path == nullptr || width <= 0 || height <= 0 || !row) return false;
  std::unique_ptr<std::FILE, int (*)(std::FILE *)> file(std::fopen(path, "wb"), &std::fclose);
  if (!file) return false;
  std::vector<png_byte> line(static_cast<std::size_t>(width) * (alpha ? 4 : 3));
  bool ok = WriteRows(file.get(), width, height, alpha, row, line) && std::fflush(file.get()) == 0;
  // Closing can be the first step to report a full disk, so its result counts too. release() keeps
  // the unique_ptr from closing the file again.
  if (std::fclose(file.release()) != 0) ok = false;
  if (!ok) std::remove(path);
  return ok;
}

}  // namespace os2drv
