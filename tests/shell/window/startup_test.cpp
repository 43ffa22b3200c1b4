// The start-up and the close: where the main window comes up, the panel inside its group
// box, and the 44 bytes that the close writes to the profile.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "display/panel.h"
#include "engine/jobs.h"
#include "shell/main_window.h"
#include "tests/support/shell_fixture.h"

namespace shelltest {
namespace {

using StartUp = ShellFixture;

AppSettingsRecord Decode(const std::vector<BYTE> &bytes) {
  AppSettingsRecord record = {};
  LONG fields[11];
  for (int i = 0; i < 11; i++) {
    ULONG value = 0;
    for (int b = 0; b < 4; b++) value |= (ULONG)bytes[i * 4 + b] << (8 * b);
    fields[i] = (LONG)value;
  }
  std::memcpy(&record, fields, sizeof record);
  return record;
}

bool QuitPosted(HAB hab) {
  QMSG qmsg;
  return WinPeekMsg(hab, &qmsg, NULLHANDLE, WM_QUIT, WM_QUIT, PM_NOREMOVE);
}

TEST_F(StartUp, FirstRunIsCentredWithDriveAOnBothSidesAndNoOption) {
  Start();
  SWP main = Position(hwndMain);
  EXPECT_GT(main.cx, 0);
  EXPECT_EQ(main.x, (WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN) - main.cx) / 2);
  EXPECT_EQ(main.y, (WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN) - main.cy) / 2);
  EXPECT_TRUE(WinIsWindowVisible(hwndMain));
  EXPECT_EQ(sourceA, 1);
  EXPECT_EQ(sourceB, 0);
  EXPECT_EQ(targetA, 1);
  EXPECT_EQ(targetB, 0);
  const AppSettingsRecord zero = {};
  EXPECT_EQ(std::memcmp(&AppSettings, &zero, sizeof zero), 0);
  for (const WorkerSlot &slot : WorkerSlots) {
    EXPECT_EQ(slot.threadId, 0u);
    EXPECT_EQ(slot.jobIndex, NO_JOB);
  }
}

// A stored place is kept while the whole window is on the screen there; otherwise the
// window moves the least distance that puts it wholly on the screen (as after a change of
// the display scale, which changes what the stored pels mean).
TEST_F(StartUp, AStoredPositionIsKeptWhereTheWindowFitsAndItsSizeIsNot) {
  Start();
  const SWP natural = Position(hwndMain);
  CloseMainWindow(NULL);
  started = false;
  const LONG cxScreen = WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN);
  const LONG cyScreen = WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN);
  const LONG right = cxScreen - natural.cx, top = cyScreen - natural.cy;
  const struct {
    LONG x, y, placedX, placedY;
  } places[] = {
      {17, 33, 17, 33},                              // on the screen
      {right, top, right, top},                      // touching the top right corner
      {-500, 40, 0, 40},                             // partly off to the left
      {right + 1, 40, right, 40},                    // one pel off to the right
      {900, 5000, std::min<LONG>(900, right), top},  // above the screen
      {-2000, -2000, 0, 0},                          // wholly off below and to the left
  };
  for (const auto &place : places) {
    SCOPED_TRACE(testing::Message() << place.x << "," << place.y);
    AppSettingsRecord stored = {place.x, place.y, natural.cx + 77, natural.cy / 2, 0, 1, 0, 1, 1, 0, 0};
    Store(stored);
    Start();
    SWP main = Position(hwndMain);
    EXPECT_EQ(main.x, place.placedX);
    EXPECT_EQ(main.y, place.placedY);
    EXPECT_EQ(main.cx, natural.cx);
    EXPECT_EQ(main.cy, natural.cy);
    EXPECT_EQ(std::memcmp(&AppSettings, &stored, sizeof stored), 0) << "the options come back too";
    CloseMainWindow(NULL);
    started = false;
  }
}

TEST_F(StartUp, ThePanelCoversTheGroupBoxLeavingThreePelsAndTwelveAtTheTop) {
  Start();
  SWP group = Position(Control(ID_PANEL_GROUP));
  SWP panel = Position(hwndPanel);
  EXPECT_EQ(WinQueryWindow(hwndPanel, QW_PARENT), hwndMain);
  EXPECT_EQ(WinWindowFromID(hwndMain, ID_PANEL), hwndPanel);
  EXPECT_EQ(panel.x, group.x + 3);
  EXPECT_EQ(panel.y, group.y + 3);
  EXPECT_EQ(panel.cx, group.cx - 6);
  EXPECT_EQ(panel.cy, group.cy - 15);
  EXPECT_TRUE(WinIsWindowVisible(hwndPanel));
}

TEST_F(StartUp, ThePowerButtonWritesThePositionAndTheOptionsAndEndsTheLoop) {
  Store({0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1});  // options of an earlier run
  Start();
  WinSetWindowPos(hwndMain, NULLHANDLE, 123, 45, 0, 0, SWP_MOVE);
  AppSettings.verify = 1;  // as an Ok of the Options dialog leaves it
  WinSendMsg(hwndMain, WM_COMMAND, MPFROMSHORT(ID_POWER), MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE));
  EXPECT_FALSE(QuitPosted(hab)) << "the close happens when WM_CLOSE arrives";
  pmtest::PumpMessages(hab);
  EXPECT_TRUE(QuitPosted(hab));
  std::optional<std::vector<BYTE>> bytes = StoredBytes();
  ASSERT_TRUE(bytes.has_value());
  ASSERT_EQ(bytes->size(), 44u);
  SWP main = Position(hwndMain);
  AppSettingsRecord expected = {123, 45, main.cx, main.cy, 1, 0, 0, 1, 0, 0, 1};
  AppSettingsRecord stored = Decode(*bytes);
  EXPECT_EQ(std::memcmp(&stored, &expected, sizeof expected), 0);
}

TEST_F(StartUp, ACloseFromElsewhereSavesAsWell) {
  Start();
  WinPostMsg(hwndMain, WM_CLOSE, 0, 0);
  pmtest::PumpMessages(hab);
  EXPECT_TRUE(QuitPosted(hab));
  std::optional<std::vector<BYTE>> bytes = StoredBytes();
  ASSERT_TRUE(bytes.has_value());
  AppSettingsRecord stored = Decode(*bytes);
  SWP main = Position(hwndMain);
  EXPECT_EQ(stored.windowX, main.x);
  EXPECT_EQ(stored.windowY, main.y);
  EXPECT_EQ(stored.formatAlways + stored.verify + stored.priorityIdle, 0) << "zeros on a first run";
}

}  // namespace
}  // namespace shelltest
