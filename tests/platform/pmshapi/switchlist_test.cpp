// The switch entry: the main window's surface named for the task bar, with the program's
// icon (pointer 100 of the program's own module) and its mask as transparency.
#include <gtest/gtest.h>

#include <cstring>

#include "resources/resources.h"
#include "tests/support/message_log.h"
#include "tests/support/pm_fixture.h"

namespace {

namespace headless = os2drv::headless;

// A 3 x 2 pointer: white, red, a transparent pel; blue, black, a transparent pel.
constexpr std::uint32_t kPalette[16] = {0x000000, 0x0000FF, 0xFF0000, 0, 0, 0, 0, 0,
                                        0,        0,        0,        0, 0, 0, 0, 0xFFFFFF};
constexpr std::uint8_t kIndices[6] = {15, 2, 15, 1, 0, 2};
constexpr std::uint8_t kMask[6] = {0, 0, 1, 0, 0, 1};
constexpr os2res::PointerResource kPointers[] = {{100, 3, 2, kPalette, kIndices, kMask},
                                                 {101, 1, 1, kPalette, kIndices, kMask}};
constexpr os2res::ModuleResources kModule{nullptr, 0, nullptr, 0, kPointers, 2};
constexpr os2res::ModuleResources kNoIcon{nullptr, 0, nullptr, 0, kPointers + 1, 1};

class SwitchList : public pmtest::PmFixture {
 protected:
  void SetUp() override {
    PmFixture::SetUp();
    main = pmtest::MakeWindow(hab, HWND_DESKTOP, 100, 100, 240, 200);
    std::memset(&entry, 0, sizeof entry);
    entry.hwnd = main;
    entry.uchVisibility = SWL_VISIBLE;
    entry.fbJump = SWL_JUMPABLE;
    std::strcpy(entry.szSwtitle, "Zarvix");
    entry.bProgType = PROG_PM;
  }
  void TearDown() override {
    os2res::UnregisterModule(NULLHANDLE);
    PmFixture::TearDown();
  }
  headless::SurfaceState MainSurface() {
    headless::SurfaceState s;
    for (os2drv::SurfaceId id = 1; id < 64; ++id)
      if (headless::QuerySurface(id, &s) && s.x == 100 && s.width == 240) return s;
    return {};
  }
  HWND main = NULLHANDLE;
  SWCNTRL entry{};
};

TEST_F(SwitchList, TheEntryNamesTheSurfaceAndGivesItTheProgramsIcon) {
  os2res::RegisterModule(NULLHANDLE, &kModule);
  EXPECT_NE(WinCreateSwitchEntry(hab, &entry), NULLHANDLE);
  headless::SurfaceState s = MainSurface();
  EXPECT_EQ(s.title, "Zarvix");
  EXPECT_EQ(s.className, "zarvix");
  ASSERT_EQ(s.iconWidth, 3);
  ASSERT_EQ(s.iconHeight, 2);
  std::vector<std::uint32_t> expected = {0xFFFFFFFF, 0xFFFF0000, 0x00000000,   // rows from the top
                                         0xFF0000FF, 0xFF000000, 0x00000000};  // masked pels clear
  EXPECT_EQ(s.icon, expected);
}

TEST_F(SwitchList, WithoutIcon100TheSurfaceIsNamedAndHasNoIcon) {
  os2res::RegisterModule(NULLHANDLE, &kNoIcon);
  EXPECT_NE(WinCreateSwitchEntry(hab, &entry), NULLHANDLE);
  headless::SurfaceState s = MainSurface();
  EXPECT_EQ(s.title, "Zarvix");
  EXPECT_EQ(s.iconWidth, 0);
  EXPECT_TRUE(s.icon.empty());
}

TEST_F(SwitchList, RefusedForABadWindowOrAnchorBlock) {
  os2res::RegisterModule(NULLHANDLE, &kModule);
  SWCNTRL bad = entry;
  bad.hwnd = 0x4444444;
  EXPECT_EQ(WinCreateSwitchEntry(hab, &bad), NULLHANDLE);
  EXPECT_EQ(WinCreateSwitchEntry(hab + 1, &entry), NULLHANDLE);
  EXPECT_EQ(WinCreateSwitchEntry(hab, nullptr), NULLHANDLE);
  EXPECT_EQ(MainSurface().title, "");  // none of them named it
  // An entry kept out of the task bar is made, and names nothing.
  entry.uchVisibility = SWL_INVISIBLE;
  EXPECT_NE(WinCreateSwitchEntry(hab, &entry), NULLHANDLE);
  EXPECT_EQ(MainSurface().title, "");
  EXPECT_EQ(MainSurface().iconWidth, 0);
}

}  // namespace
