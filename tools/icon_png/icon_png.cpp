// Writes the program's icon, pointer 100 of the compiled resources, as an RGBA PNG (its
// transparent pels with alpha 0), for the desktop's icon theme.
//   zarvix_icon_png OUTPUT.png
#include <png.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "resources/resources.h"

namespace {

constexpr ULONG kIconId = 100;

bool WriteRgbaPng(const char *path, const os2res::PointerResource &icon) {
  std::unique_ptr<std::FILE, int (*)(std::FILE *)> file(std::fopen(path, "wb"), std::fclose);
  if (!file) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  std::vector<png_byte> row(static_cast<std::size_t>(icon.width) * 4);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file.get());
  png_set_IHDR(png, info, icon.width, icon.height, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < icon.height; ++y) {  // rows from the top, as the resource holds them
    for (int x = 0; x < icon.width; ++x) {
      const std::size_t at = static_cast<std::size_t>(y) * icon.width + x;
      const std::uint32_t rgb = icon.palette[icon.indices[at] & 0x0F];
      row[x * 4] = static_cast<png_byte>(rgb >> 16);
      row[x * 4 + 1] = static_cast<png_byte>(rgb >> 8);
      row[x * 4 + 2] = static_cast<png_byte>(rgb);
      row[x * 4 + 3] = icon.transparent[at] ? 0 : 255;
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return std::fflush(file.get()) == 0;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT.png\n", argv[0]);
    return 2;
  }
  const os2res::PointerResource *icon = os2res::FindPointer(NULLHANDLE, kIconId);
  if (icon == nullptr) {
    std::fprintf(stderr, "%s: the resources hold no pointer %lu\n", argv[0], (unsigned long)kIconId);
    return 1;
  }
  if (!WriteRgbaPng(argv[1], *icon)) {
    std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[1]);
    std::remove(argv[1]);
    return 1;
  }
  return 0;
}
