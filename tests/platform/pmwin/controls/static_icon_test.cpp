// WC_STATIC SS_ICON: the pointer its text names, drawn at its own size in the middle of the
// control, with the pointer's transparent pels left to what lies beneath.
#include <gtest/gtest.h>

#include "controls_fixture.h"
#include "resources/resources.h"

namespace {

// A 4 x 2 pointer: a red and a green pel on the top row, then a transparent one; a black
// bottom row.
const std::uint32_t kPalette[16] = {0x000000, 0xFF0000, 0x00FF00};
const std::uint8_t kIndices[] = {1, 2, 0, 1, 0, 0, 0, 0};
const std::uint8_t kTransparent[] = {0, 0, 1, 0, 0, 0, 0, 0};
const os2res::PointerResource kPointers[] = {{7, 4, 2, kPalette, kIndices, kTransparent}};
const os2res::ModuleResources kModule{nullptr, 0, nullptr, 0, kPointers, 1};

class StaticIcon : public pmtest::ControlsFixture {
 protected:
  void SetUp() override {
    os2res::RegisterModule(NULLHANDLE, &kModule);
    ControlsFixture::SetUp();
  }
  void TearDown() override {
    ControlsFixture::TearDown();
    os2res::UnregisterModule(NULLHANDLE);
  }
};

TEST_F(StaticIcon, ThePointerItNamesShowsInItsMiddleThroughItsMask) {
  HWND icon = Control(WC_STATIC, "#7", SS_ICON | WS_GROUP, 20, 20, 10, 10, 100);
  pmtest::PumpMessages(hab);
  // The pointer's top-left pel lands at (3, 5) of the 10 x 10 control, y counted upward.
  const struct {
    LONG x, y;
    std::uint32_t rgb;
  } pels[] = {{3, 5, 0xFF0000}, {4, 5, 0x00FF00}, {5, 5, kParentColor}, {6, 5, 0xFF0000},
              {3, 4, 0x000000}, {6, 4, 0x000000}, {2, 5, kParentColor}, {3, 6, kParentColor}};
  for (const auto &p : pels) EXPECT_EQ(pmtest::WindowPel(icon, p.x, p.y), p.rgb) << p.x << "," << p.y;
}

TEST_F(StaticIcon, ATextThatNamesNoPointerShowsNothing) {
  for (const char *text : {"#8", "7", "#7x", ""}) {
    HWND icon = Control(WC_STATIC, text, SS_ICON, 20, 20, 10, 10, 100);
    pmtest::PumpMessages(hab);
    RECTL ink = pmtest::InkBox(icon, kParentColor);
    EXPECT_GE(ink.xLeft, ink.xRight) << text;
    WinDestroyWindow(icon);
  }
}

}  // namespace
