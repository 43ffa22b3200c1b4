// The Options dialog (dialog 300 of the program's resources) with the standard controls:
// the keyboard as a user meets it, through the real buttons' answers to the dialog manager.
#include <gtest/gtest.h>

#include <vector>

#include "tests/support/pm_fixture.h"

namespace {

using os2drv::Key;
namespace headless = os2drv::headless;

// Drives a dialog loaded from resource 300 with injected keys, and checks where the focus lands,
// which buttons are checked and which command ids come out. The dialog procedure appends command
// ids to one static list that outlives a test, so SetUp empties it before the dialog is loaded.
// Press pumps the queue after injecting a key, so a check on the next line sees the key already
// handled.
std::vector<ULONG> &Commands() {
  static std::vector<ULONG> commands;
  return commands;
}

// As the Options dialog's procedure: commands are noted and taken, the rest is the
// dialog manager's.
MRESULT EXPENTRY OptionsLikeProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  // Taking the command here keeps the dialog open, since WinDefDlgProc would dismiss it on
  // WM_COMMAND.
  if (msg == WM_COMMAND) {
    Commands().push_back(SHORT1FROMMP(mp1));
    return 0;
  }
  return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

class OptionsKeys : public pmtest::PmFixture {
 protected:
  void SetUp() override {
    PmFixture::SetUp();
    Commands().clear();
    dlg = WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, OptionsLikeProc, NULLHANDLE, 300, nullptr);
    ASSERT_NE(dlg, NULLHANDLE);
    WinSetWindowPos(dlg, HWND_TOP, 100, 100, 0, 0, SWP_MOVE);
    pmtest::PumpMessages(hab);
  }
  void TearDown() override {
    WinDestroyWindow(dlg);
    PmFixture::TearDown();
  }
  void Press(Key key, std::uint32_t ch = 0, std::uint32_t modifiers = 0) {
    headless::InjectKey(key, ch, modifiers);
    pmtest::PumpMessages(hab);
  }
  ULONG Focus() { return WinQueryWindowULong(WinQueryFocus(HWND_DESKTOP), QWS_ID); }
  bool Checked(ULONG id) {
    return LONGFROMMR(WinSendDlgItemMsg(dlg, id, BM_QUERYCHECK, MPVOID, MPVOID)) != 0;
  }
  HWND dlg = NULLHANDLE;
};

TEST_F(OptionsKeys, TabVisitsVerifyPriorityFormatAndOk) {
  EXPECT_EQ(Focus(), 1120u);
  const ULONG order[] = {1101, 1104, 1200, 1120};
  // The focus starts on 1120, so the fourth Tab wraps round to where it began.
  for (ULONG id : order) {
    Press(Key::Tab);
    EXPECT_EQ(Focus(), id);
  }
  Press(Key::Tab, 0, os2drv::ModShift);
  EXPECT_EQ(Focus(), 1200u);
}

TEST_F(OptionsKeys, ArrowsChooseAPriorityAndSpaceTurnsVerifyOn) {
  // With 1101 checked, the group has a current choice for Tab to enter and for Down to move away
  // from.
  WinSendDlgItemMsg(dlg, 1101, BM_SETCHECK, MPFROMSHORT(1), MPVOID);
  Press(Key::Tab);
  ASSERT_EQ(Focus(), 1101u);
  Press(Key::Down);
  EXPECT_EQ(Focus(), 1102u);
  EXPECT_TRUE(Checked(1102));
  EXPECT_FALSE(Checked(1101));
  EXPECT_FALSE(Checked(1104));  // another group
  Press(Key::Tab, 0, os2drv::ModShift);
  EXPECT_EQ(Focus(), 1120u);
  Press(Key::Space, ' ');
  EXPECT_TRUE(Checked(1120));
}

struct KeyCase {
  const char *name;
  Key key;
  std::uint32_t ch, modifiers;
  std::vector<ULONG> commands;
};

TEST_F(OptionsKeys, OkByItsMnemonicAndEnterAndEscapeAsDidOkAndDidCancel) {
  const KeyCase cases[] = {
      {"O", Key::Other, 'o', 0, {1200}},          {"Alt+O", Key::Other, 'o', os2drv::ModAlt, {1200}},
      {"Enter", Key::Enter, 0, 0, {DID_OK}},      {"Escape", Key::Escape, 0, 0, {DID_CANCEL}},
      {"V, no mnemonic", Key::Other, 'v', 0, {}},
  };
  // The cases share one dialog, so the list is emptied for each, and the dialog must still be up
  // after DID_OK and DID_CANCEL.
  for (const KeyCase &c : cases) {
    Commands().clear();
    Press(c.key, c.ch, c.modifiers);
    EXPECT_EQ(Commands(), c.commands) << c.name;
    EXPECT_TRUE(WinIsWindowVisible(dlg)) << c.name;
  }
}

}  // namespace
