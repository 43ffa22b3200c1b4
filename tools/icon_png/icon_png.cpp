// Writes the program's icon as an RGBA PNG of SIZE x SIZE pels (its transparent pels with
// alpha 0), for the desktop's icon theme: pointer 100 of the compiled resources, or the
// XPM picture given (the small sizes have drawings of their own), enlarged by a whole
// factor so that its pels stay sharp.
//   zarvix_icon_png OUTPUT.png SIZE [PICTURE.xpm]
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

#include "palette.h"
#include "resources/resources.h"
#include "xpm_reader.h"

namespace {

constexpr ULONG kIconId = 100;

bool WriteRgbaPng(const char *path, const os2res::PointerResource &icon, int scale) {
  std::unique_ptr<std::FILE, int (*)(std::FILE *)> file(std::fopen(path, "wb"), std::fclose);
  if (!file) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  std::vector<png_byte> row(static_cast<std::size_t>(icon.width) * scale * 4);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file.get());
  png_set_IHDR(png, info, icon.width * scale, icon.height * scale, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < icon.height; ++y) {  // rows from the top, as the resource holds them
    for (int x = 0; x < icon.width * scale; ++x) {
      const std::size_t at = static_cast<std::size_t>(y) * icon.width + x / scale;
      const std::uint32_t rgb = icon.palette[icon.indices[at] & 0x0F];
      row[x * 4] = static_cast<png_byte>(rgb >> 16);
      row[x * 4 + 1] = static_cast<png_byte>(rgb >> 8);
      row[x * 4 + 2] = static_cast<png_byte>(rgb);
      row[x * 4 + 3] = icon.transparent[at] ? 0 : 255;
    }
    for (int copy = 0; copy < scale; ++copy) png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return std::fflush(file.get()) == 0;
}

// An XPM drawing of the icon in the form of a pointer resource.
struct XpmIcon {
  rc::Picture picture;
  os2res::PointerResource pointer{};
};

bool ReadXpmIcon(const char *path, XpmIcon *icon) {
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  rc::Diagnostic error;
  if (!in || !rc::ParseXpm(text.str(), path, true, &icon->picture, &error)) {
    std::fprintf(stderr, "%s:%d: %s\n", error.file.c_str(), error.line, error.message.c_str());
    return false;
  }
  icon->pointer = {kIconId, icon->picture.width, icon->picture.height, rc::kPalette,
                   icon->picture.indices.data(), icon->picture.transparent.data()};
  return true;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc != 3 && argc != 4) {
    std::fprintf(stderr, "usage: %s OUTPUT.png SIZE [PICTURE.xpm]\n", argv[0]);
    return 2;
  }
  const int size = std::atoi(argv[2]);
  XpmIcon drawing;
  const os2res::PointerResource *icon = nullptr;
  if (argc == 4) {
    if (!ReadXpmIcon(argv[3], &drawing)) return 1;
    icon = &drawing.pointer;
  } else if ((icon = os2res::FindPointer(NULLHANDLE, kIconId)) == nullptr) {
    std::fprintf(stderr, "%s: the resources hold no pointer %lu\n", argv[0], (unsigned long)kIconId);
    return 1;
  }
  if (size <= 0 || icon->width != icon->height || size % icon->width != 0) {
    std::fprintf(stderr, "%s: a %d x %d picture does not enlarge to %s pels by a whole factor\n", argv[0],
                 icon->width, icon->height, argv[2]);
    return 1;
  }
  if (!WriteRgbaPng(argv[1], *icon, size / icon->width)) {
    std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[1]);
    std::remove(argv[1]);
    return 1;
  }
  return 0;
}
