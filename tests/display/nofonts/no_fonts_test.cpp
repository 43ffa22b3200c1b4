// A machine without fonts: fontconfig is given a configuration that names no font folder
// before anything asks it for a font, so every face matches nothing. The table stays
// empty and the panel's texts fall back to the default font.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include <unistd.h>

#include "display/surface.h"

namespace {

// Runs before main, and so before the first font call of this executable. Each test runs
// in a process of its own, several at once, so each writes a configuration of its own.
const bool kNoFonts = [] {
  std::string path = std::string(ZARVIX_BINARY_DIR) + "/no-fonts-" + std::to_string(getpid()) + ".conf";
  if (std::FILE *f = std::fopen(path.c_str(), "w")) {
    std::fputs("<?xml version=\"1.0\"?>\n<fontconfig></fontconfig>\n", f);
    std::fclose(f);
  }
  setenv("FONTCONFIG_FILE", path.c_str(), 1);
  return true;
}();

TEST(NoFonts, TheTableStaysEmptyAndNoFontIsCreated) {
  ASSERT_TRUE(kNoFonts);
  HDC hdc = DevOpenDC(NULLHANDLE, OD_MEMORY, "*", 0, nullptr, NULLHANDLE);
  SIZEL size = {0, 0};
  HPS hps = GpiCreatePS(NULLHANDLE, hdc, &size, PU_PELS | GPIT_NORMAL | GPIA_ASSOC);
  ASSERT_NE(hps, NULLHANDLE);
  LONG none = 0;
  ASSERT_EQ(GpiQueryFonts(hps, QF_PUBLIC | QF_PRIVATE, "Helv", &none, 0, nullptr), 0)
      << "the empty font configuration did not take";

  EXPECT_TRUE(QueryDisplayFonts(hps));
  for (LONG face = 0; face < FONT_FACE_COUNT; face++)
    for (LONG s = 0; s < FONT_SIZE_COUNT; s++) EXPECT_EQ(fontMatch[face][s], 0) << face << " " << s;
  EXPECT_EQ(CreateDisplayFont(hps, 1, FONT_FACE_HELV, FONT_SIZE_8, 0), 0);
  EXPECT_FALSE(GpiSetCharSet(hps, 1));

  GpiDestroyPS(hps);
  DevCloseDC(hdc);
}

}  // namespace
