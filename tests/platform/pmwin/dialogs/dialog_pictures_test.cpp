// The program's two dialogs from its compiled resources, with the standard controls, each
// compared with a reviewed reference picture: the main window (dialog 100) with a plain
// stand-in for the display panel placed in group box 1031 as the start-up places it, and
// the Options dialog (dialog 300) as it opens, active, the focus on its first tab stop.
#include <gtest/gtest.h>

#include "tests/support/pm_fixture.h"
#include "tests/support/reference_picture.h"

namespace {

constexpr ULONG kMainDialog = 100, kOptionsDialog = 300, kPanelBox = 1031;

// As the program's dialog procedures: the dialog is placed on the screen (the Options
// dialog's template puts it partly off), every command is taken, the rest goes to the
// dialog manager; the bitmap buttons are left unpainted.
MRESULT EXPENTRY ProgramLikeProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_INITDLG) {
    WinSetWindowPos(hwnd, HWND_TOP, 100, 100, 0, 0, SWP_MOVE | SWP_ACTIVATE);
    return MRFROMLONG(FALSE);
  }
  if (msg == WM_COMMAND) return 0;
  return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

MRESULT EXPENTRY PanelStandInProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg != WM_PAINT) return WinDefWindowProc(hwnd, msg, mp1, mp2);
  RECTL r;
  HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &r);
  WinFillRect(hps, &r, CLR_BLACK);
  WinEndPaint(hps);
  return 0;
}

class DialogPictures : public pmtest::PmFixture {};

TEST_F(DialogPictures, MainWindowWithAPanelInGroupBox1031) {
  HWND dlg = WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, ProgramLikeProc, NULLHANDLE, kMainDialog, nullptr);
  ASSERT_NE(dlg, NULLHANDLE);
  WinRegisterClass(hab, "PanelStandIn", PanelStandInProc, CS_SYNCPAINT | CS_SIZEREDRAW, 0);
  HWND panel = WinCreateWindow(dlg, "PanelStandIn", "", 0, 0, 0, 1, 1, dlg, HWND_TOP, 111, nullptr, nullptr);
  SWP box;
  WinQueryWindowPos(WinWindowFromID(dlg, kPanelBox), &box);
  WinSetWindowPos(panel, NULLHANDLE, box.x + 3, box.y + 3, box.cx - 6, box.cy - 15,
                  SWP_SIZE | SWP_MOVE | SWP_SHOW);
  WinShowWindow(dlg, TRUE);
  pmtest::PumpMessages(hab);
  EXPECT_TRUE(
      refpic::MatchesReference("platform/pmwin/dialogs/pictures/dialog_100.png", refpic::WindowPicture(dlg)));
  WinDestroyWindow(dlg);
}

TEST_F(DialogPictures, OptionsDialogAsItOpens) {
  HWND dlg = WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, ProgramLikeProc, NULLHANDLE, kOptionsDialog, nullptr);
  ASSERT_NE(dlg, NULLHANDLE);
  pmtest::PumpMessages(hab);
  ASSERT_EQ(WinQueryWindowULong(WinQueryFocus(HWND_DESKTOP), QWS_ID), 1120u);
  EXPECT_TRUE(
      refpic::MatchesReference("platform/pmwin/dialogs/pictures/dialog_300.png", refpic::WindowPicture(dlg)));
  WinDestroyWindow(dlg);
}

}  // namespace
