// Writes the program's icon as an RGBA PNG of SIZE x SIZE pels (its transparent pels with
// alpha 0), for the desktop's icon theme: pointer 100 of the compiled resources, or the
// XPM picture given (the small sizes have drawings of their own), enlarged by a whole
// factor so that its pels stay sharp.
//   zarvix_icon_png OUTPUT.png SIZE [PICTURE.xpm]
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "driver/png_file.h"
#include "palette.h"
#include "resources/resources.h"
#include "xpm_reader.h"

namespace {

constexpr ULONG kIconId = 100;

bool WriteRgbaPng(const char *path, const os2res::PointerResource &icon, int scale) {
  return os2drv::WritePngFile(
      path, icon.width * scale, icon.height * scale, true, [&](int y, std::uint8_t *row) {
        for (int x = 0; x < icon.width * scale; ++x) {  // rows from the top, as the resource holds them
          const std::size_t at = static_cast<std::size_t>(y / scale) * icon.width + x / scale;
          const std::uint32_t rgb = icon.palette[icon.indices[at] & 0x0F];
          row[x * 4] = static_cast<std::uint8_t>(rgb >> 16);
          row[x * 4 + 1] = static_cast<std::uint8_t>(rgb >> 8);
          row[x * 4 + 2] = static_cast<std::uint8_t>(rgb);
          row[x * 4 + 3] = icon.transparent[at] ? 0 : 255;
        }
      });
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
  icon->pointer = {kIconId,      icon->picture.width,          icon->picture.height,
                   rc::kPalette, icon->picture.indices.data(), icon->picture.transparent.data()};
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
