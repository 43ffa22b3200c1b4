// Writes the program's icon, pointer 100 of the compiled resources, as an RGBA PNG (its
// transparent pels with alpha 0), for the desktop's icon theme.
//   zarvix_icon_png OUTPUT.png
#include <cstdio>

#include "driver/png_file.h"
#include "resources/resources.h"

namespace {

constexpr ULONG kIconId = 100;

bool WriteRgbaPng(const char *path, const os2res::PointerResource &icon) {
  return os2drv::WritePngFile(path, icon.width, icon.height, true, [&](int y, std::uint8_t *row) {
    for (int x = 0; x < icon.width; ++x) {  // rows from the top, as the resource holds them
      const std::size_t at = static_cast<std::size_t>(y) * icon.width + x;
      const std::uint32_t rgb = icon.palette[icon.indices[at] & 0x0F];
      row[x * 4] = static_cast<std::uint8_t>(rgb >> 16);
      row[x * 4 + 1] = static_cast<std::uint8_t>(rgb >> 8);
      row[x * 4 + 2] = static_cast<std::uint8_t>(rgb);
      row[x * 4 + 3] = icon.transparent[at] ? 0 : 255;
    }
  });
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
