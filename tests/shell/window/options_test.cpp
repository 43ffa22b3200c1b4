// The Options dialog: centred, the stored check states shown, Enter and Escape doing
// nothing, and Ok storing the seven check states.
#include <gtest/gtest.h>

#include <cstring>

#include "shell/main_window.h"
#include "shell/options_dialog.h"
#include "tests/support/shell_fixture.h"

namespace shelltest {
namespace {

// Drives the Options dialog from inside its own loop and compares its buttons with AppSettings.
// WithDialog arms a step, opens the dialog and returns after Ok has closed it; the step reads
// buttons with Checked and clicks them with Press. The order of kButtons matters: the tests index
// it in parallel with their shown arrays, and it follows the last seven values of the settings
// record.
const ULONG kButtons[] = {ID_FORMAT_ALWAYS, ID_FORMAT_WHEN_NEEDED, ID_FORMAT_NEVER,          ID_VERIFY,
                          ID_PRIORITY_IDLE, ID_PRIORITY_REGULAR,   ID_PRIORITY_TIME_CRITICAL};

class Options : public ShellFixture {
 protected:
  // Opens the dialog through button 510 and runs step inside its loop; the step must end
  // it (Ok). Returns whether the step ran.
  bool WithDialog(std::function<void(HWND)> step) {
    bool ran = false;
    // Armed before the command is sent, since that send does not return until the dialog has
    // ended. The lambda may hold ran and step by reference because it runs while this call is
    // still on the stack.
    RunInNextLoop([&] {
      HWND dialog = FindDialog(ID_OPTIONS_DIALOG);
      ASSERT_NE(dialog, NULLHANDLE);
      // Set only once the dialog is found: a failed ASSERT_NE leaves just the lambda, so ran stays
      // false and the caller's EXPECT_TRUE fails too.
      ran = true;
      step(dialog);
    });
    WinSendMsg(hwndMain, WM_COMMAND, MPFROMSHORT(ID_OPTIONS), MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE));
    EXPECT_EQ(FindDialog(ID_OPTIONS_DIALOG), NULLHANDLE) << "the dialog is gone after Ok";
    return ran;
  }
  static LONG Checked(HWND dialog, ULONG id) {
    return (LONG)LONGFROMMR(WinSendDlgItemMsg(dialog, id, BM_QUERYCHECK, 0, 0));
  }
  void Press(HWND dialog, ULONG id) {
    HWND control = WinWindowFromID(dialog, id);
    SWP swp = {};
    WinQueryWindowPos(control, &swp);
    pmtest::Click(control, swp.cx / 2, swp.cy / 2);
    pmtest::PumpMessages(hab);
  }
};

TEST_F(Options, FirstRunOpensCentredWithNothingCheckedAndOkStoresZeros) {
  Start();
  EXPECT_TRUE(WithDialog([&](HWND dialog) {
    SWP swp = {};
    WinQueryWindowPos(dialog, &swp);
    EXPECT_EQ(swp.x, (WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN) - swp.cx) / 2);
    EXPECT_EQ(swp.y, (WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN) - swp.cy) / 2);
    for (ULONG id : kButtons) EXPECT_EQ(Checked(dialog, id), 0) << id;
    // Enter and Escape close nothing.
    for (os2drv::Key key : {os2drv::Key::Escape, os2drv::Key::Enter}) {
      os2drv::headless::InjectKey(key);
      pmtest::PumpMessages(hab);
      EXPECT_EQ(FindDialog(ID_OPTIONS_DIALOG), dialog);
    }
    Press(dialog, ID_OPTIONS_OK);
  }));
  const AppSettingsRecord zero = {};
  // The comparison spans the whole record, so Ok must also leave the window place and size at
  // zero, not just the seven options.
  EXPECT_EQ(std::memcmp(&AppSettings, &zero, sizeof zero), 0);
}

TEST_F(Options, OkStoresTheClickedStatesAndTheNextOpeningShowsThem) {
  Start();
  EXPECT_TRUE(WithDialog([&](HWND dialog) {
    Press(dialog, ID_FORMAT_ALWAYS);
    Press(dialog, ID_FORMAT_WHEN_NEEDED);  // the radio group keeps one
    Press(dialog, ID_VERIFY);
    Press(dialog, ID_PRIORITY_IDLE);
    Press(dialog, ID_OPTIONS_OK);
  }));
  EXPECT_EQ(AppSettings.formatAlways, 0);
  EXPECT_EQ(AppSettings.formatWhenNeeded, 1);
  EXPECT_EQ(AppSettings.formatNever, 0);
  EXPECT_EQ(AppSettings.verify, 1);
  EXPECT_EQ(AppSettings.priorityIdle, 1);
  EXPECT_EQ(AppSettings.priorityRegular, 0);
  EXPECT_EQ(AppSettings.priorityTimeCritical, 0);
  EXPECT_FALSE(StoredBytes().has_value()) << "nothing reaches the profile before the close";

  EXPECT_TRUE(WithDialog([&](HWND dialog) {
    // The states stored above, in kButtons order: when needed, verify and idle are 1.
    const LONG shown[] = {0, 1, 0, 1, 1, 0, 0};
    for (size_t k = 0; k < 7; k++) EXPECT_EQ(Checked(dialog, kButtons[k]), shown[k]) << kButtons[k];
    Press(dialog, ID_VERIFY);
    Press(dialog, ID_PRIORITY_REGULAR);
    Press(dialog, ID_OPTIONS_OK);
  }));
  EXPECT_EQ(AppSettings.verify, 0);
  EXPECT_EQ(AppSettings.priorityIdle, 0);
  EXPECT_EQ(AppSettings.priorityRegular, 1);
  EXPECT_EQ(AppSettings.formatWhenNeeded, 1);
}

TEST_F(Options, StoredStatesFromTheProfileAreShown) {
  // The first four values are the window's place and size; the other seven, 0 0 1 1 0 0 1, are the
  // check states in kButtons order.
  Store({10, 10, 0, 0, 0, 0, 1, 1, 0, 0, 1});
  Start();
  EXPECT_TRUE(WithDialog([&](HWND dialog) {
    const LONG shown[] = {0, 0, 1, 1, 0, 0, 1};
    for (size_t k = 0; k < 7; k++) EXPECT_EQ(Checked(dialog, kButtons[k]), shown[k]) << kButtons[k];
    WinSendMsg(dialog, WM_COMMAND, MPFROMSHORT(ID_OPTIONS_OK), MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE));
  }));
  EXPECT_EQ(AppSettings.formatNever, 1);
  EXPECT_EQ(AppSettings.priorityTimeCritical, 1);
}

}  // namespace
}  // namespace shelltest
