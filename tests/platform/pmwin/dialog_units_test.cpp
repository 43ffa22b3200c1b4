// Dialog units: 2 pels across and 2.5 pels up each, so that the main window's layout has
// room for the display panel.
#include <gtest/gtest.h>

#include "tests/support/pm_fixture.h"

namespace {

class DialogUnits : public pmtest::PmFixture {};

struct Conversion {
  POINTL units;
  POINTL pels;
};

TEST_F(DialogUnits, UnitsToPelsRoundToTheNearestPelHalvesAwayFromZero) {
  const Conversion cases[] = {
      {{0, 0}, {0, 0}},        {{1, 1}, {2, 3}},         {{2, 2}, {4, 5}},     {{3, 3}, {6, 8}},
      {{120, 80}, {240, 200}}, {{110, 40}, {220, 100}},  {{5, 40}, {10, 100}}, {{-30, 45}, {-60, 113}},
      {{-1, -1}, {-2, -3}},    {{215, 120}, {430, 300}},
  };
  for (const Conversion &c : cases) {
    POINTL p = c.units;
    ASSERT_TRUE(WinMapDlgPoints(HWND_DESKTOP, &p, 1, TRUE));
    EXPECT_EQ(p.x, c.pels.x) << c.units.x;
    EXPECT_EQ(p.y, c.pels.y) << c.units.y;
  }
}

TEST_F(DialogUnits, PelsToUnitsGiveWholeUnits) {
  const Conversion cases[] = {
      {{107, 34}, {214, 85}}, {{107, 34}, {215, 86}}, {{0, 0}, {1, 2}},
      {{1, 1}, {2, 3}},       {{-1, -1}, {-3, -3}},
  };
  for (const Conversion &c : cases) {
    POINTL p = c.pels;
    ASSERT_TRUE(WinMapDlgPoints(HWND_DESKTOP, &p, 1, FALSE));
    EXPECT_EQ(p.x, c.units.x) << c.pels.x;
    EXPECT_EQ(p.y, c.units.y) << c.pels.y;
  }
}

TEST_F(DialogUnits, UnitsToPelsAndBackGiveTheUnits) {
  for (LONG v = -300; v <= 300; ++v) {
    POINTL p{v, v};
    WinMapDlgPoints(HWND_DESKTOP, &p, 1, TRUE);
    WinMapDlgPoints(HWND_DESKTOP, &p, 1, FALSE);
    ASSERT_EQ(p.x, v);
    ASSERT_EQ(p.y, v);
  }
}

// The panel inside group box 1031 (110 x 40 units) is 6 pels narrower and 15 lower: 214 x
// 85, whose height is 34 whole units; the status line's top edge maps back to 85 pels.
TEST_F(DialogUnits, ThePanelWorksOut) {
  POINTL box[2] = {{5, 40}, {110, 40}};
  ASSERT_TRUE(WinMapDlgPoints(HWND_DESKTOP, box, 2, TRUE));
  POINTL panel{box[1].x - 6, box[1].y - 15};
  EXPECT_EQ(panel.x, 214);
  EXPECT_EQ(panel.y, 85);
  WinMapDlgPoints(HWND_DESKTOP, &panel, 1, FALSE);
  EXPECT_EQ(panel.y, 34);
  POINTL top{2, panel.y};
  WinMapDlgPoints(HWND_DESKTOP, &top, 1, TRUE);
  EXPECT_EQ(top.x, 4);
  EXPECT_EQ(top.y, 85);
  EXPECT_FALSE(WinMapDlgPoints(0x999999, &top, 1, TRUE));
}

}  // namespace
