// The main window as a user works it: the drive buttons and their lamps, Enter and
// Escape, the drag with mouse button 2 (its jobs: main_window_jobs_threads_test.cpp).
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "display/display_state.h"
#include "engine/jobs.h"
#include "shell/bitmap_buttons.h"
#include "shell/main_window.h"
#include "tests/support/shell_fixture.h"

namespace shelltest {
namespace {

namespace headless = os2drv::headless;

class MainWindow : public ShellFixture {
 protected:
  void ClickControl(ULONG id, int button = 1) {
    SWP swp = Position(Control(id));
    pmtest::Click(Control(id), swp.cx / 2, swp.cy / 2, button);
    pmtest::PumpMessages(hab);
  }
  // The lamps of the four drive buttons: lit (the second bitmap) or not.
  void ExpectLamps(bool sourceALit, bool sourceBLit, bool targetALit, bool targetBLit) {
    EXPECT_EQ(ShownBitmap(Control(500), false, {500, 501}), sourceALit ? 501u : 500u);
    EXPECT_EQ(ShownBitmap(Control(502), false, {502, 503}), sourceBLit ? 503u : 502u);
    EXPECT_EQ(ShownBitmap(Control(504), true, {504, 505}), targetALit ? 505u : 504u);
    EXPECT_EQ(ShownBitmap(Control(506), true, {506, 507}), targetBLit ? 507u : 506u);
  }
};

TEST_F(MainWindow, TheDriveButtonsShowTheChoiceAndEachPairKeepsOne) {
  Start();
  ExpectLamps(true, false, true, false);
  ClickControl(ID_SOURCE_B);
  EXPECT_EQ(sourceA, 0);
  EXPECT_EQ(sourceB, 1);
  ExpectLamps(false, true, true, false);
  ClickControl(ID_TARGET_B);
  ExpectLamps(false, true, false, true);
  ClickControl(ID_SOURCE_A);
  ClickControl(ID_SOURCE_A);  // already chosen: nothing changes
  EXPECT_EQ(sourceA, 1);
  EXPECT_EQ(sourceB, 0);
  EXPECT_EQ(targetB, 1);
  ExpectLamps(true, false, false, true);
}

TEST_F(MainWindow, SourceButtonsTakeTheirBitmapsSizeTheOthersKeepTheTemplates) {
  Start();
  for (ULONG id : {500, 502}) {
    SWP button = Position(Control(id));
    EXPECT_EQ(button.cx, 13) << id;
    EXPECT_EQ(button.cy, 13) << id;
  }
  POINTL size = {7, 6};  // 504 in the template
  WinMapDlgPoints(hwndMain, &size, 1, TRUE);
  SWP target = Position(Control(504));
  EXPECT_EQ(target.cx, size.x);
  EXPECT_EQ(target.cy, size.y);
  // A later paint does not size them again.
  WinSetWindowPos(Control(500), NULLHANDLE, 0, 0, 20, 20, SWP_SIZE);
  WinInvalidateRect(Control(500), nullptr, FALSE);
  pmtest::PumpMessages(hab);
  EXPECT_EQ(Position(Control(500)).cx, 20);
}

TEST_F(MainWindow, ThePowerLampGoesDarkWhileItIsHeld) {
  Start();
  HWND power = Control(ID_POWER);
  SWP swp = Position(power);
  EXPECT_EQ(ShownBitmap(power, true, {508, 509}), 508u);
  int sx, sy;
  pmtest::ScreenPoint(power, swp.cx / 2, swp.cy / 2, &sx, &sy);
  headless::InjectButton(1, true, sx, sy);
  pmtest::PumpMessages(hab);
  EXPECT_EQ(ShownBitmap(power, true, {508, 509}), 509u);
  // Released outside the button: no close.
  headless::InjectButton(1, false, 2, 2);
  pmtest::PumpMessages(hab);
  EXPECT_EQ(ShownBitmap(power, true, {508, 509}), 508u);
  EXPECT_FALSE(StoredBytes().has_value());
}

// The program never disables a user button, but one that is disabled is drawn half-toned.
TEST_F(MainWindow, ADisabledUserButtonIsDrawnHalfToned) {
  Start();
  const struct {
    ULONG id;
    bool stretched;
    ULONG shown;
  } buttons[] = {{504, true, 505}, {502, false, 502}, {508, true, 508}};
  for (const auto &b : buttons) {
    SCOPED_TRACE(b.id);
    WinEnableWindow(Control(b.id), FALSE);
    WinInvalidateRect(Control(b.id), nullptr, FALSE);
    pmtest::PumpMessages(hab);
    EXPECT_TRUE(ShowsHalftoned(Control(b.id), b.stretched, b.shown));
    EXPECT_EQ(ShownBitmap(Control(b.id), b.stretched, {b.shown}), 0u) << "not the plain bitmap";
    WinEnableWindow(Control(b.id), TRUE);
    WinInvalidateRect(Control(b.id), nullptr, FALSE);
    pmtest::PumpMessages(hab);
    EXPECT_EQ(ShownBitmap(Control(b.id), b.stretched, {b.shown}), b.shown);
  }
}

TEST_F(MainWindow, EnterAndEscapeDoNothing) {
  Start();
  WinSetFocus(HWND_DESKTOP, Control(ID_READ));
  for (os2drv::Key key : {os2drv::Key::Enter, os2drv::Key::Escape}) {
    headless::InjectKey(key);
    pmtest::PumpMessages(hab);
  }
  for (USHORT command : {DID_OK, DID_CANCEL})
    EXPECT_EQ(LONGFROMMR(WinSendMsg(hwndMain, WM_COMMAND, MPFROMSHORT(command), 0)), 0u);
  pmtest::PumpMessages(hab);
  QMSG qmsg;
  EXPECT_FALSE(WinPeekMsg(hab, &qmsg, NULLHANDLE, WM_QUIT, WM_QUIT, PM_NOREMOVE));
  EXPECT_TRUE(WinIsWindowVisible(hwndMain));
  EXPECT_FALSE(StoredBytes().has_value());
  EXPECT_TRUE(headless::Boxes().empty()) << "no job was started";
  EXPECT_EQ(WorkerSlots[0].threadId, 0u);
}

TEST_F(MainWindow, ButtonTwoDragsTheWindowFromItsBackgroundAndItsLabels) {
  Start();
  const struct {
    const char *where;
    HWND hwnd;
    LONG x, y;
  } grips[] = {
      {"background", hwndMain, 2, 2},
      {"title label", Control(ID_TITLE_LABEL), 3, 3},
  };
  for (const auto &grip : grips) {
    SCOPED_TRACE(grip.where);
    SWP before = Position(hwndMain);
    // Up and to the right, so that every event lies on the window (the headless driver
    // grabs the pointer only once the press is handled).
    pmtest::Drag(grip.hwnd, grip.x, grip.y, 30, -20, 2);
    pmtest::PumpMessages(hab);
    SWP after = Position(hwndMain);
    EXPECT_EQ(after.x, before.x + 30);
    EXPECT_EQ(after.y, before.y + 20);  // PM's y grows upward
  }
  // Button 1 on the background moves nothing.
  SWP before = Position(hwndMain);
  pmtest::Drag(hwndMain, 2, 2, 30, -20, 1);
  pmtest::PumpMessages(hab);
  EXPECT_EQ(Position(hwndMain).x, before.x);
  EXPECT_EQ(Position(hwndMain).y, before.y);
}

}  // namespace
}  // namespace shelltest
