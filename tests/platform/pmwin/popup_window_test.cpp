// Pop-up windows: shown in front, kept on the screen, never active, left alone by the
// window manager, and given the keys while they ask for them.
#include <gtest/gtest.h>

#include "pmwin/popup_window.h"
#include "tests/support/message_log.h"
#include "tests/support/pm_fixture.h"

namespace {

namespace headless = os2drv::headless;
using pmtest::Log;
using pmtest::MakeWindow;
using pmtest::Messages;

// Exercises pop-ups through the os2win calls and checks them from two sides: what the window
// manager reports and the surface state the headless driver holds. Set-up gives the focus to an
// ordinary window, turns a hidden one into a pop-up, then drains the queue and empties the log, so
// a test sees only the messages it causes itself.
class Popup : public pmtest::LogFixture {
 protected:
  void SetUp() override {
    LogFixture::SetUp();
    main = MakeWindow(hab, HWND_DESKTOP, 100, 100, 240, 200);
    WinSetFocus(HWND_DESKTOP, main);
    popup = MakeWindow(hab, HWND_DESKTOP, 0, 0, 10, 10, 0, 0);
    ASSERT_TRUE(os2win::MakePopup(popup));
    pmtest::PumpMessages(hab);
    Log().clear();
  }
  void TearDown() override {
    // The capture is set by a free function, not held by the fixture, so it is dropped here before
    // the base class tears down.
    os2win::SetKeyCapture(NULLHANDLE);
    LogFixture::TearDown();
  }
  headless::SurfaceState Surface(HWND hwnd) {
    // Each top-level window has a surface of its own; find it by its place.
    headless::SurfaceState state;
    // The fixture has one pop-up and one ordinary top-level window, so the pop-up flag alone tells
    // their surfaces apart.
    for (os2drv::SurfaceId id = 1; id < 64; ++id)
      if (headless::QuerySurface(id, &state) && state.popup == (hwnd == popup)) return state;
    return {};
  }
  HWND main = NULLHANDLE, popup = NULLHANDLE;
};

TEST_F(Popup, OpensInFrontKeptOnTheScreenWithoutTakingTheActivation) {
  struct PlaceCase {
    LONG x, y;
    LONG expectX, expectY;
  };
  LONG cx = WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN), cy = WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN);
  const PlaceCase cases[] = {
      {50, 60, 50, 60},
      {cx - 10, 60, cx - 80, 60},  // off the right edge: moved in
      {-20, -30, 0, 0},
      {50, cy - 5, 50, cy - 40},
  };
  for (const PlaceCase &c : cases) {
    // The size is 80 by 40 in each row, so at x = cx - 10 the window would end at cx + 70 and is
    // moved to cx - 80.
    ASSERT_TRUE(os2win::ShowPopup(popup, c.x, c.y, 80, 40));
    SWP swp;
    WinQueryWindowPos(popup, &swp);
    EXPECT_EQ(swp.x, c.expectX) << c.x;
    EXPECT_EQ(swp.y, c.expectY) << c.y;
    EXPECT_EQ(WinQueryWindow(HWND_DESKTOP, QW_TOP), popup);
    WinShowWindow(popup, FALSE);
  }
  headless::SurfaceState state = Surface(popup);
  EXPECT_TRUE(state.popup);
  EXPECT_FALSE(Surface(main).popup);
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), main);
  EXPECT_TRUE(Messages(main, WM_ACTIVATE, WM_ACTIVATE).empty());
  EXPECT_FALSE(os2win::ShowPopup(main, 0, 0, 10, 10));  // not a pop-up
}

TEST_F(Popup, AClickOnItDoesNotActivateItAndTheKeysGoWhereTheyAreCaptured) {
  ASSERT_TRUE(os2win::ShowPopup(popup, 400, 400, 80, 40));
  pmtest::Click(popup, 5, 5);
  pmtest::PumpMessages(hab);
  EXPECT_EQ(Messages(popup, WM_BUTTON1DOWN, WM_BUTTON1UP),
            (std::vector<ULONG>{WM_BUTTON1DOWN, WM_BUTTON1UP}));
  EXPECT_TRUE(Messages(NULLHANDLE, WM_ACTIVATE, WM_ACTIVATE).empty());
  // The main window still has the focus, so only the capture can bring the key to the pop-up.
  os2win::SetKeyCapture(popup);
  headless::InjectKey(os2drv::Key::Down);
  pmtest::PumpMessages(hab);
  EXPECT_EQ(Messages(popup, WM_CHAR, WM_CHAR).size(), 2u);  // press and release
  EXPECT_TRUE(Messages(main, WM_CHAR, WM_CHAR).empty());
  // Destroying the capturing window must end the capture, or later keys would be aimed at a dead
  // handle.
  WinDestroyWindow(popup);
  EXPECT_EQ(os2win::QueryKeyCapture(), NULLHANDLE);
}

}  // namespace
