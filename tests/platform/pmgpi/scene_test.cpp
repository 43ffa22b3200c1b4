// A scene of everything the rasteriser draws, saved as a picture for a person to look at
// (build-*/test-pictures/pmgpi_scene.png); the checks here are only that it was drawn.
#include <gtest/gtest.h>

#include <cstring>

#include "fonts.h"
#include "surface.h"
#include "tests/support/png_writer.h"

using namespace pmgpi_test;

namespace {

void Area(HPS hps, std::initializer_list<POINTL> points) {
  std::vector<POINTL> p(points);
  GpiBeginArea(hps, BA_NOBOUNDARY | BA_ALTERNATE);
  GpiMove(hps, &p.back());
  GpiPolyLine(hps, static_cast<LONG>(p.size()), p.data());
  GpiEndArea(hps);
}

void Text(HPS hps, LONG x, LONG y, const char *text) {
  POINTL at{x, y};
  GpiCharStringAt(hps, &at, static_cast<LONG>(std::strlen(text)), text);
}

// A line of text in face at decipoints, then the default font again.
void FontText(HPS hps, LONG x, LONG y, const char *face, LONG decipoints, const char *text) {
  CreateFont(hps, 1, face, RasterMatch(hps, face, decipoints));
  GpiSetCharSet(hps, 1);
  Text(hps, x, y, text);
  GpiSetCharSet(hps, LCID_DEFAULT);
  GpiDeleteSetId(hps, 1);
}

// The panel's hundreds digit shape at (dx, dy): segments e d c b a f g, lit as mask says.
void Digit(HPS hps, LONG dx, LONG dy, unsigned mask) {
  const std::vector<POINTL> segments[] = {
      {{5, 6}, {7, 8}, {7, 20}, {5, 22}},
      {{7, 5}, {27, 5}, {25, 7}, {9, 7}},
      {{29, 6}, {29, 22}, {27, 20}, {27, 8}},
      {{29, 24}, {29, 40}, {27, 38}, {27, 26}},
      {{7, 41}, {27, 41}, {25, 39}, {9, 39}},
      {{5, 40}, {5, 24}, {7, 26}, {7, 38}},
      {{7, 24}, {8, 25}, {26, 25}, {27, 24}, {26, 23}, {8, 23}},
  };
  for (int i = 0; i < 7; ++i) {
    std::vector<POINTL> p = segments[i];
    for (POINTL &q : p) q.x += dx, q.y += dy;
    GpiSetColor(hps, (mask >> i) & 1 ? 0x00FFFF : 0x008080);
    GpiBeginArea(hps, BA_NOBOUNDARY | BA_ALTERNATE);
    GpiMove(hps, &p.back());
    GpiPolyLine(hps, static_cast<LONG>(p.size()), p.data());
    GpiEndArea(hps);
  }
}

}  // namespace

TEST(Scene, SavedForAPersonToLookAt) {
  Surface s(320, 300);
  UseRgb(s.hps);
  GpiSetColor(s.hps, 0xFFFF00);
  Text(s.hps, 4, 106, "The quick brown fox jumps");
  Text(s.hps, 4, 94, "0123456789 !\"#$%&'()*+,-./:;<=>?@");
  Text(s.hps, 4, 82, "ABCDEFGHIJKLMNOPQRSTUVWXYZ [\\]^_`");
  Text(s.hps, 4, 70, "abcdefghijklmnopqrstuvwxyz {|}~");
  GpiSetColor(s.hps, 0xFFFFFF);
  LONG y = 286;
  for (LONG size : kSizes) {
    FontText(s.hps, 4, y, "Helv", size, "Formatting cylinder 12, head 1");
    y -= size / 10 + 6;
  }
  FontText(s.hps, 4, y, "Courier", 100, "Courier 10: Copy 1.44M");
  FontText(s.hps, 4, y - 14, "Tms Rmn", 100, "Tms Rmn 10: Done writing");
  GpiSetColor(s.hps, 0x00FFFF);
  Area(s.hps, {{10, 10}, {40, 10}, {36, 14}, {14, 14}});
  Area(s.hps, {{10, 20}, {40, 20}, {40, 20}, {10, 20}});
  Area(s.hps, {{120, 60}, {132, 22}, {101, 46}, {139, 46}, {108, 22}});
  Digit(s.hps, 200, 110, 0x7F);  // 8
  Digit(s.hps, 235, 110, 0x0C);  // 1: c and b
  Digit(s.hps, 270, 110, 0x00);  // all unlit
  GpiSetColor(s.hps, 0xFF0000);
  for (int i = 0; i < 8; ++i) {
    POINTL from{160, 10}, to{160 + i * 10, 60 - i * 6};
    GpiMove(s.hps, &from);
    GpiLine(s.hps, &to);
  }
  EXPECT_GT(s.Count(0xFFFF00), 200);
  EXPECT_TRUE(
      test_png::WritePng(test_png::PicturePath("pmgpi_scene.png"), s.buffer.pels.data(), 320, 300, 320));
}
