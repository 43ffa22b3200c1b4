// The frame class as dialogs use it: the dialog background and border, the title bar drawn
// active and inactive, and dragged with button 1.
#include <gtest/gtest.h>

#include "tests/support/message_log.h"
#include "tests/support/pm_dialog_fixture.h"

namespace {

using namespace dlgtest;
namespace headless = os2drv::headless;

class Frame : public DialogFixture {
 protected:
  void TearDown() override {
    pmtest::ResetLog();
    DialogFixture::TearDown();
  }
  HWND Load(ULONG id) {
    HWND dlg = WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, TestDlgProc, kModule, id, nullptr);
    WinShowWindow(dlg, TRUE);
    pmtest::PumpMessages(hab);
    return dlg;
  }
  static std::uint32_t Sys(LONG index) {
    return static_cast<std::uint32_t>(WinQuerySysColor(HWND_DESKTOP, index, 0));
  }
  // Drags with a button from (x, y) of the window by (dx, dy) screen pels, y downward.
  void Drag(HWND hwnd, int button, LONG x, LONG y, int dx, int dy) {
    pmtest::Drag(hwnd, x, y, dx, dy, button);
    pmtest::PumpMessages(hab);
  }
};

TEST_F(Frame, PaintsTheDialogBackgroundInsideARaisedDialogBorder) {
  HWND dlg = Load(kNavigation);
  RECTL r;
  WinQueryWindowRect(dlg, &r);
  EXPECT_EQ(pmtest::WindowPel(dlg, 3, 95), Sys(SYSCLR_DIALOGBACKGROUND));  // left of the first group box
  EXPECT_EQ(pmtest::WindowPel(dlg, r.xRight - 6, r.yTop - 5), Sys(SYSCLR_DIALOGBACKGROUND));  // no title bar
  struct Edge {
    const char *name;
    LONG x, y;
    LONG color;
  };
  const Edge edges[] = {
      {"outer top", 50, r.yTop - 1, SYSCLR_BUTTONMIDDLE},
      {"outer left", 0, 50, SYSCLR_BUTTONMIDDLE},
      {"outer bottom", 50, 0, SYSCLR_WINDOWFRAME},
      {"outer right", r.xRight - 1, 50, SYSCLR_WINDOWFRAME},
      {"inner top", 50, r.yTop - 2, SYSCLR_BUTTONLIGHT},
      {"inner left", 1, 50, SYSCLR_BUTTONLIGHT},
      {"inner bottom", 50, 1, SYSCLR_BUTTONDARK},
      {"inner right", r.xRight - 2, 50, SYSCLR_BUTTONDARK},
  };
  for (const Edge &e : edges) EXPECT_EQ(pmtest::WindowPel(dlg, e.x, e.y), Sys(e.color)) << e.name;
  WinDestroyWindow(dlg);
}

TEST_F(Frame, DrawsTheTitleBarActiveAndInactiveWithTheFramesText) {
  HWND dlg = Load(kTitled);
  RECTL r;
  WinQueryWindowRect(dlg, &r);
  LONG barY = r.yTop - 2 - WinQuerySysValue(HWND_DESKTOP, SV_CYTITLEBAR) / 2;
  auto textPels = [&](std::uint32_t color) {
    int count = 0;
    for (LONG x = r.xRight / 2 - 40; x < r.xRight / 2 + 40; ++x)
      for (LONG y = barY - 6; y <= barY + 6; ++y) count += pmtest::WindowPel(dlg, x, y) == color;
    return count;
  };
  ASSERT_EQ(WinQueryFocus(HWND_DESKTOP), Item(dlg, 1200));  // active, the focus on its tab stop
  EXPECT_EQ(pmtest::WindowPel(dlg, 6, barY), Sys(SYSCLR_ACTIVETITLE));
  EXPECT_GT(textPels(Sys(SYSCLR_ACTIVETITLETEXT)), 20);  // "Options"
  HWND other = pmtest::MakeWindow(hab, HWND_DESKTOP, 600, 500, 50, 50);
  WinSetFocus(HWND_DESKTOP, other);
  pmtest::PumpMessages(hab);
  EXPECT_EQ(pmtest::WindowPel(dlg, 6, barY), Sys(SYSCLR_INACTIVETITLE));
  EXPECT_GT(textPels(Sys(SYSCLR_INACTIVETITLETEXT)), 20);
  EXPECT_EQ(textPels(Sys(SYSCLR_ACTIVETITLETEXT)), 0);
  // A new text shows at once.
  WinSetWindowText(dlg, "");
  pmtest::PumpMessages(hab);
  EXPECT_EQ(textPels(Sys(SYSCLR_INACTIVETITLETEXT)), 0);
  WinDestroyWindow(dlg);
}

TEST_F(Frame, Button1OnTheTitleBarMovesTheDialogAndNowhereElse) {
  HWND dlg = Load(kTitled);
  SWP before, after;
  WinQueryWindowPos(dlg, &before);
  Drag(dlg, 1, 20, before.cy - 8, 30, 20);
  WinQueryWindowPos(dlg, &after);
  EXPECT_EQ(after.x, before.x + 30);
  EXPECT_EQ(after.y, before.y - 20);  // down the screen
  // Below the title bar button 1 moves nothing; neither does it on a frame without one.
  Drag(dlg, 1, 300, 150, 30, 20);
  WinQueryWindowPos(dlg, &before);
  EXPECT_EQ(before.x, after.x);
  EXPECT_EQ(before.y, after.y);
  HWND plain = Load(kPlacement);
  WinQueryWindowPos(plain, &before);
  Drag(plain, 1, before.cx / 2, before.cy - 4, 30, 20);
  WinQueryWindowPos(plain, &after);
  EXPECT_EQ(after.x, before.x);
  EXPECT_EQ(after.y, before.y);
  WinDestroyWindow(plain);
  WinDestroyWindow(dlg);
}

}  // namespace
