// WinLoadDlg: a template's frame and controls where the dialog units put them, WM_INITDLG
// before the call returns, and the focus rule of its result.
#include <gtest/gtest.h>

#include "tests/support/pm_dialog_fixture.h"

namespace {

using namespace dlgtest;

class LoadDialog : public DialogFixture {};

struct Placement {
  ULONG id;
  LONG x, y, cx, cy;  // pels: 2 across and 2.5 up per unit, halves rounded up
};

TEST_F(LoadDialog, PlacesTheFrameAndEachControlInDialogUnits) {
  HWND dlg = WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, TestDlgProc, kModule, kPlacement, nullptr);
  ASSERT_NE(dlg, NULLHANDLE);
  SWP swp;
  ASSERT_TRUE(WinQueryWindowPos(dlg, &swp));
  EXPECT_EQ(swp.cx, 240);  // 120 x 80 units
  EXPECT_EQ(swp.cy, 200);
  EXPECT_EQ(swp.x, 60);  // at (30, 30)
  EXPECT_EQ(swp.y, 75);
  const Placement expected[] = {
      {1031, 10, 100, 220, 100},  // 5, 40, 110, 40
      {500, 20, 63, 6, 8},        // 10, 25, 3, 3
      {0xFFFF, 46, 53, 40, 25},   // 23, 21, 20, 10
      {506, 120, 38, 16, 18},     // 60, 15, 8, 7
      {1020, 40, 5, 60, 25},      // 20, 2, 30, 10
      {1021, 120, 5, 60, 25},     // 60, 2, 30, 10
  };
  // The z-order from the top is the template's order.
  HWND control = WinQueryWindow(dlg, QW_TOP);
  for (const Placement &p : expected) {
    ASSERT_NE(control, NULLHANDLE) << p.id;
    ASSERT_TRUE(WinQueryWindowPos(control, &swp));
    EXPECT_EQ(WinQueryWindowULong(control, QWS_ID), p.id);
    EXPECT_EQ(swp.x, p.x) << p.id;
    EXPECT_EQ(swp.y, p.y) << p.id;
    EXPECT_EQ(swp.cx, p.cx) << p.id;
    EXPECT_EQ(swp.cy, p.cy) << p.id;
    EXPECT_EQ(WinQueryWindow(control, QW_PARENT), dlg);
    EXPECT_EQ(WinQueryWindow(control, QW_OWNER), dlg);
    control = WinQueryWindow(control, QW_NEXT);
  }
  EXPECT_EQ(control, NULLHANDLE);
  WinDestroyWindow(dlg);
}

TEST_F(LoadDialog, GivesEachControlItsTextStyleAndPresentationParameters) {
  HWND dlg = WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, TestDlgProc, kModule, kPlacement, nullptr);
  ASSERT_NE(dlg, NULLHANDLE);
  char text[32];
  WinQueryWindowText(dlg, sizeof text, text);
  EXPECT_STREQ(text, "Copy");
  EXPECT_EQ(WinQueryWindowULong(dlg, QWL_STYLE) & (FS_DLGBORDER | WS_SAVEBITS | WS_CLIPSIBLINGS),
            ULONG{FS_DLGBORDER | WS_SAVEBITS | WS_CLIPSIBLINGS});
  HWND label = WinWindowFromID(dlg, 0xFFFF);
  WinQueryWindowText(label, sizeof text, text);
  EXPECT_STREQ(text, "A:");
  EXPECT_EQ(WinQueryWindowULong(label, QWL_STYLE) & (SS_TEXT | WS_GROUP | WS_VISIBLE),
            ULONG{SS_TEXT | WS_GROUP | WS_VISIBLE});
  char font[16] = {};
  EXPECT_EQ(WinQueryPresParam(label, PP_FONTNAMESIZE, 0, nullptr, sizeof font, font, QPF_NOINHERIT), 7u);
  EXPECT_STREQ(font, "8.Helv");
  EXPECT_EQ(WinQueryPresParam(WinWindowFromID(dlg, 500), PP_FONTNAMESIZE, 0, nullptr, sizeof font, font,
                              QPF_NOINHERIT),
            0u);
  // Visible controls of a hidden dialog are visible as soon as it is shown.
  EXPECT_FALSE(WinIsWindowVisible(WinWindowFromID(dlg, 1020)));
  WinShowWindow(dlg, TRUE);
  EXPECT_TRUE(WinIsWindowVisible(WinWindowFromID(dlg, 1020)));
  EXPECT_FALSE(WinIsWindowVisible(WinWindowFromID(dlg, 1021)));
  WinDestroyWindow(dlg);
}

TEST_F(LoadDialog, ATitleBarMakesTheFrameTallerAndLeavesTheTemplateAreaBelowIt) {
  HWND dlg = WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, TestDlgProc, kModule, kTitled, nullptr);
  ASSERT_NE(dlg, NULLHANDLE);
  RECTL rect;
  WinQueryWindowRect(dlg, &rect);
  EXPECT_EQ(rect.xRight, 430);                                                // 215 units
  EXPECT_EQ(rect.yTop, 300 + WinQuerySysValue(HWND_DESKTOP, SV_CYTITLEBAR));  // 120 units and the bar
  // The control nearest the top still ends below the title bar.
  SWP swp;
  WinQueryWindowPos(WinWindowFromID(dlg, 0xFFFF), &swp);
  EXPECT_EQ(swp.y, 275);
  EXPECT_LE(swp.y + swp.cy, 300);
  WinDestroyWindow(dlg);
}

TEST_F(LoadDialog, SendsWmInitDlgBeforeItReturnsWithTheFocusProposalAndTheCreationData) {
  int data = 0;
  bool visibleDuringInit = true;
  HWND framePassed = NULLHANDLE;
  DialogHandler() = [&](HWND hwnd, ULONG msg, MPARAM, MPARAM, MRESULT *) {
    if (msg == WM_INITDLG) {
      visibleDuringInit = WinIsWindowVisible(hwnd);
      framePassed = hwnd;
    }
    return false;
  };
  HWND dlg = WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, TestDlgProc, kModule, kNavigation, &data);
  ASSERT_NE(dlg, NULLHANDLE);
  EXPECT_EQ(framePassed, dlg);
  // mp1 proposes the first tab stop for the focus; mp2 is the creation data.
  EXPECT_TRUE(MatchesSequence(pmtest::Select(Log(), NULLHANDLE, WM_INITDLG, WM_INITDLG),
                              {{dlg, WM_INITDLG, pmtest::kWindow | pmtest::kMp1 | pmtest::kMp2,
                                MPFROMHWND(Item(dlg, kCheck)), MPFROMP(&data)}}));
  // A WS_VISIBLE dialog is shown once WM_INITDLG has placed it.
  EXPECT_FALSE(visibleDuringInit);
  EXPECT_TRUE(WinIsWindowVisible(dlg));
  // The frame's messages go to the dialog procedure.
  Log().clear();
  WinSendMsg(dlg, WM_USER + 5, MPVOID, MPVOID);
  EXPECT_TRUE(MatchesSequence(Log(), {{dlg, WM_USER + 5}}));
  WinDestroyWindow(dlg);
}

struct FocusCase {
  const char *name;
  ULONG dialog;
  bool procedureSetsFocus;  // WM_INITDLG puts the focus on the radio button 14 and returns TRUE
  ULONG focusAfterLoad;     // 0: the focus is outside the dialog
  ULONG focusAfterShow;
};

TEST_F(LoadDialog, FollowsTheFocusRuleOfWmInitDlgsResult) {
  const FocusCase cases[] = {
      {"visible, FALSE", kNavigation, false, kCheck, kCheck},
      {"hidden, FALSE", kHidden, false, 0, kCheck},
      {"visible, TRUE", kNavigation, true, kRadio2, kRadio2},
      {"hidden, TRUE", kHidden, true, kRadio2, kRadio2},
  };
  for (const FocusCase &c : cases) {
    HWND other = WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, TestDlgProc, kModule, kNavigation, nullptr);
    WinSetFocus(HWND_DESKTOP, Item(other, kGo));
    DialogHandler() = [&](HWND hwnd, ULONG msg, MPARAM, MPARAM, MRESULT *result) {
      if (msg != WM_INITDLG || !c.procedureSetsFocus) return false;
      WinSetFocus(HWND_DESKTOP, WinWindowFromID(hwnd, kRadio2));
      *result = MRFROMLONG(TRUE);
      return true;
    };
    HWND dlg = WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, TestDlgProc, kModule, c.dialog, nullptr);
    DialogHandler() = nullptr;
    ASSERT_NE(dlg, NULLHANDLE) << c.name;
    HWND expected = c.focusAfterLoad ? Item(dlg, c.focusAfterLoad) : Item(other, kGo);
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), expected) << c.name;
    WinShowWindow(dlg, TRUE);
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), Item(dlg, c.focusAfterShow)) << c.name;
    WinDestroyWindow(dlg);
    WinDestroyWindow(other);
  }
}

TEST_F(LoadDialog, FailsWithoutLeavingAWindowForAMissingTemplateOrControlClass) {
  EXPECT_EQ(WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, TestDlgProc, kModule, 999, nullptr), NULLHANDLE);
  EXPECT_EQ(WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, TestDlgProc, kModule + 1, kNavigation, nullptr),
            NULLHANDLE);
  EXPECT_EQ(WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, nullptr, kModule, kNavigation, nullptr), NULLHANDLE);
  EXPECT_EQ(WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, TestDlgProc, kModule, kBroken, nullptr), NULLHANDLE);
  EXPECT_EQ(WinQueryWindow(HWND_DESKTOP, QW_TOP), NULLHANDLE);
  EXPECT_TRUE(MatchesSequence(Log(), {}));  // no WM_INITDLG for a dialog that was not made
  EXPECT_EQ(WinDlgBox(HWND_DESKTOP, HWND_DESKTOP, TestDlgProc, kModule, 999, nullptr), ULONG{DID_ERROR});
  // Nor do the calls that run a dialog act on no window.
  EXPECT_EQ(WinProcessDlg(NULLHANDLE), ULONG{DID_ERROR});
  EXPECT_FALSE(WinDismissDlg(0x7777, DID_OK));
  EXPECT_EQ(WinSendDlgItemMsg(NULLHANDLE, 1, WM_USER, MPVOID, MPVOID), MRESULT{0});
}

}  // namespace
