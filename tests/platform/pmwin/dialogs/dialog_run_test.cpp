// WinProcessDlg, WinDismissDlg and WinDlgBox: the modal loop ends with the dismissal's
// result or on WM_QUIT, and a dialog owned by the desktop leaves the other windows usable.
#include <gtest/gtest.h>

#include "tests/support/message_log.h"
#include "tests/support/pm_dialog_fixture.h"

namespace {

using namespace dlgtest;

class RunDialog : public DialogFixture {
 protected:
  void TearDown() override {
    pmtest::ResetLog();
    DialogFixture::TearDown();
  }
};

// The loop dispatches what was posted before it began: a posted WM_USER dismisses.
bool DismissOnUser(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM, MRESULT *) {
  if (msg != WM_USER) return false;
  WinDismissDlg(hwnd, LONGFROMMP(mp1));
  return true;
}

TEST_F(RunDialog, WinProcessDlgShowsTheDialogAndReturnsTheDismissalsResult) {
  HWND dlg = WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, TestDlgProc, kModule, kHidden, nullptr);
  ASSERT_NE(dlg, NULLHANDLE);
  bool visibleWhileRunning = false;
  DialogHandler() = [&](HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2, MRESULT *r) {
    if (msg == WM_USER) visibleWhileRunning = WinIsWindowVisible(hwnd);
    return DismissOnUser(hwnd, msg, mp1, mp2, r);
  };
  WinPostMsg(dlg, WM_USER, MPFROMLONG(42), MPVOID);
  EXPECT_EQ(WinProcessDlg(dlg), 42u);
  EXPECT_TRUE(visibleWhileRunning);
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), Item(dlg, kCheck));  // the template's focus, once shown
  // Dismissed: hidden, not destroyed; and it can be run again.
  EXPECT_TRUE(WinIsWindow(hab, dlg));
  EXPECT_FALSE(WinIsWindowVisible(dlg));
  WinPostMsg(dlg, WM_USER, MPFROMLONG(7), MPVOID);
  EXPECT_EQ(WinProcessDlg(dlg), 7u);
  WinDestroyWindow(dlg);
}

TEST_F(RunDialog, WinProcessDlgEndsOnWmQuitAndLeavesItForTheEnclosingLoop) {
  HWND dlg = WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, TestDlgProc, kModule, kNavigation, nullptr);
  WinPostMsg(NULLHANDLE, WM_QUIT, MPVOID, MPVOID);
  EXPECT_EQ(WinProcessDlg(dlg), ULONG{DID_ERROR});
  EXPECT_TRUE(WinIsWindowVisible(dlg));
  QMSG qmsg;
  ASSERT_TRUE(WinPeekMsg(hab, &qmsg, NULLHANDLE, WM_QUIT, WM_QUIT, PM_REMOVE));
  WinDestroyWindow(dlg);
}

// The main window closed while the Options dialog runs inside it: WM_QUIT ends the inner
// loop, whose dialog WinDlgBox destroys, and then the main window's.
TEST_F(RunDialog, WmQuitDuringANestedDialogEndsBothLoops) {
  HWND outer = WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, TestDlgProc, kModule, kNavigation, nullptr);
  ULONG inner = 0;
  HWND innerDialog = NULLHANDLE;
  DialogHandler() = [&](HWND hwnd, ULONG msg, MPARAM, MPARAM, MRESULT *) {
    if (msg == WM_INITDLG) {
      innerDialog = hwnd;
      WinPostMsg(NULLHANDLE, WM_QUIT, MPVOID, MPVOID);
    }
    if (msg != WM_USER || hwnd != outer) return false;
    inner = WinDlgBox(HWND_DESKTOP, HWND_DESKTOP, TestDlgProc, kModule, kTitled, nullptr);
    return true;
  };
  WinPostMsg(outer, WM_USER, MPVOID, MPVOID);
  EXPECT_EQ(WinProcessDlg(outer), ULONG{DID_ERROR});
  EXPECT_EQ(inner, ULONG{DID_ERROR});
  EXPECT_FALSE(WinIsWindow(hab, innerDialog));
  EXPECT_TRUE(WinIsWindow(hab, outer));
  WinDestroyWindow(outer);
}

// The main window's way out: its WM_CLOSE posts WM_QUIT and goes on to WinDefDlgProc,
// which makes it a DID_CANCEL command that the procedure takes and ignores.
TEST_F(RunDialog, AMainWindowThatPostsWmQuitOnCloseEndsItsLoop) {
  HWND dlg = WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, TestDlgProc, kModule, kNavigation, nullptr);
  DialogHandler() = [](HWND hwnd, ULONG msg, MPARAM, MPARAM, MRESULT *r) {
    if (msg == WM_CLOSE) WinPostMsg(hwnd, WM_QUIT, MPVOID, MPVOID);
    if (msg != WM_COMMAND) return false;
    *r = 0;
    return true;
  };
  WinPostMsg(dlg, WM_CLOSE, MPVOID, MPVOID);
  EXPECT_EQ(WinProcessDlg(dlg), ULONG{DID_ERROR});
  EXPECT_EQ(Commands(), std::vector<ULONG>{DID_CANCEL});
  EXPECT_TRUE(WinIsWindow(hab, dlg));
  WinDestroyWindow(dlg);
}

TEST_F(RunDialog, WinDlgBoxLoadsRunsAndDestroysTheDialog) {
  HWND seen = NULLHANDLE;
  DialogHandler() = [&](HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2, MRESULT *r) {
    if (msg == WM_INITDLG) {
      seen = hwnd;
      WinPostMsg(hwnd, WM_USER, MPFROMLONG(5), MPVOID);
    }
    return DismissOnUser(hwnd, msg, mp1, mp2, r);
  };
  EXPECT_EQ(WinDlgBox(HWND_DESKTOP, HWND_DESKTOP, TestDlgProc, kModule, kNavigation, nullptr), 5u);
  ASSERT_NE(seen, NULLHANDLE);
  EXPECT_FALSE(WinIsWindow(hab, seen));
}

TEST_F(RunDialog, ADialogDismissedDuringWmInitDlgReturnsAtOnceWithoutShowing) {
  bool shown = false;
  DialogHandler() = [&](HWND hwnd, ULONG msg, MPARAM mp1, MPARAM, MRESULT *) {
    if (msg == WM_INITDLG) WinDismissDlg(hwnd, 9);
    if (msg == WM_SHOW && SHORT1FROMMP(mp1)) shown = true;
    return false;
  };
  EXPECT_EQ(WinDlgBox(HWND_DESKTOP, HWND_DESKTOP, TestDlgProc, kModule, kNavigation, nullptr), 9u);
  EXPECT_FALSE(shown);
}

// While a dialog owned by the desktop runs, a click on another window is that window's:
// here the click itself ends the dialog.
TEST_F(RunDialog, ADialogOwnedByTheDesktopLeavesOtherWindowsUsable) {
  HWND main = pmtest::MakeWindow(hab, HWND_DESKTOP, 400, 300, 100, 80);
  HWND dlg = WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, TestDlgProc, kModule, kNavigation, nullptr);
  pmtest::Handler() = [&](HWND hwnd, ULONG msg, MPARAM, MPARAM, MRESULT *) {
    if (hwnd == main && msg == WM_BUTTON1UP) WinDismissDlg(dlg, 3);
    return false;
  };
  pmtest::Click(main, 50, 40);
  EXPECT_EQ(WinProcessDlg(dlg), 3u);
  EXPECT_TRUE(WinIsWindowEnabled(main));
  WinDestroyWindow(dlg);
}

// A dialog with an owner is modal for it: the owner takes no input until the dialog ends,
// and is active again afterwards.
TEST_F(RunDialog, ADialogWithAnOwnerDisablesItUntilTheDialogEnds) {
  HWND owner = pmtest::MakeWindow(hab, HWND_DESKTOP, 400, 300, 100, 80);
  WinSetFocus(HWND_DESKTOP, owner);
  HWND dlg = WinLoadDlg(HWND_DESKTOP, owner, TestDlgProc, kModule, kNavigation, nullptr);
  bool ownerEnabledWhileRunning = true;
  DialogHandler() = [&](HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2, MRESULT *r) {
    if (msg == WM_USER) ownerEnabledWhileRunning = WinIsWindowEnabled(owner);
    return DismissOnUser(hwnd, msg, mp1, mp2, r);
  };
  pmtest::Click(owner, 50, 40);
  WinPostMsg(dlg, WM_USER, MPFROMLONG(1), MPVOID);
  EXPECT_EQ(WinProcessDlg(dlg), 1u);
  EXPECT_FALSE(ownerEnabledWhileRunning);
  EXPECT_TRUE(pmtest::Messages(owner, WM_BUTTON1DOWN, WM_BUTTON1UP).empty());
  EXPECT_TRUE(WinIsWindowEnabled(owner));
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), owner);
  WinDestroyWindow(dlg);
}

// A key that a nested dialog does not use goes no further: its owner, disabled while the
// nested dialog runs, takes no keys, so the owner's mnemonic "~Check" presses nothing.
TEST_F(RunDialog, AKeyANestedDialogDoesNotUseDoesNotReachItsDisabledOwner) {
  HWND outer = WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, TestDlgProc, kModule, kNavigation, nullptr);
  pmtest::PumpMessages(hab);
  HWND inner = NULLHANDLE;
  DialogHandler() = [&](HWND hwnd, ULONG msg, MPARAM, MPARAM, MRESULT *) {
    if (msg == WM_USER && hwnd == outer) {
      WinDlgBox(HWND_DESKTOP, outer, TestDlgProc, kModule, kTitled, nullptr);
      WinDismissDlg(outer, 1);
      return true;
    }
    if (msg == WM_INITDLG && hwnd != outer) {
      inner = hwnd;
      WinPostMsg(hwnd, WM_USER + 1, MPVOID, MPVOID);
    }
    if (msg == WM_USER + 1 && hwnd == inner) {
      Press(os2drv::Key::Other, 'c');
      Press(os2drv::Key::Other, 'c', os2drv::ModAlt);
      WinDismissDlg(inner, 2);
      return true;
    }
    return false;
  };
  WinPostMsg(outer, WM_USER, MPVOID, MPVOID);
  EXPECT_EQ(WinProcessDlg(outer), 1u);
  EXPECT_NE(inner, NULLHANDLE);
  int clicks = 0;
  for (const Message &m : Log()) clicks += m.msg == BM_CLICK;
  EXPECT_EQ(clicks, 0) << "the disabled owner's \"~Check\" was pressed";
  WinDestroyWindow(outer);
}

}  // namespace
