// The dialog manager's keyboard, as tables: Enter, Escape and WM_CLOSE become commands;
// Tab, Shift+Tab and the arrows move the focus; mnemonics press the control that claims them.
#include <gtest/gtest.h>

#include <utility>

#include "tests/support/pm_dialog_fixture.h"

namespace {

using namespace dlgtest;
using os2drv::Key;
using os2drv::ModAlt;
using os2drv::ModCtrl;
using os2drv::ModShift;

// Feeds key strokes and posted WM_CLOSE messages to dialogs loaded from test templates, and checks
// what follows against table rows. A test loads a dialog, presses keys, then reads the results
// from the shared message log and from the window state: focus, checked radio button, visibility.
// Load empties the log, so it has to come before the strokes under test. A table row gets its own
// dialog and destroys it at the end, so no focus or check mark carries over to the next row.
class DialogKeys : public DialogFixture {
 protected:
  // Pumps before clearing the log, so that messages still queued by the load are not counted as
  // results of the first stroke. The caller destroys the window.
  HWND Load(ULONG id) {
    HWND dlg = WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, TestDlgProc, kModule, id, nullptr);
    pmtest::PumpMessages(hab);
    Log().clear();
    return dlg;
  }
  ULONG FocusId() { return WinQueryWindowULong(WinQueryFocus(HWND_DESKTOP), QWS_ID); }
  // Gives 0 when no button is checked, which is how the navigation rows write "none".
  ULONG CheckedRadio(HWND dlg) {
    for (ULONG id : {kRadio1, kRadio2, kRadio3})
      if (LONGFROMMR(WinSendDlgItemMsg(dlg, id, BM_QUERYCHECK, MPVOID, MPVOID))) return id;
    return 0;
  }
};

// What the dialog procedure saw: key presses (not releases), commands and WM_CLOSE.
pmtest::MessageLog Sequence(HWND dlg) {
  // The window test drops the WM_CHAR that a control sees first; what counts is the key as it
  // arrives at the dialog. Without the KC_KEYUP test, a release that arrives there would add a
  // second row.
  return pmtest::Select(Log(), [dlg](const Message &m) {
    return m.hwnd == dlg && ((m.msg == WM_CHAR && !(SHORT1FROMMP(m.mp1) & KC_KEYUP)) || m.msg == WM_COMMAND ||
                             m.msg == WM_CLOSE);
  });
}
// Rows of that sequence: a key press with its virtual key, a command with its id and source.
pmtest::Expected KeyPress(ULONG vk) {
  // The virtual key is the high half of mp2, and the mask compares nothing else. The window is
  // left out because Sequence has already selected by it.
  return {NULLHANDLE, WM_CHAR, pmtest::kMp2High, MPVOID, MPFROM2SHORT(0, vk)};
}
pmtest::Expected Command(ULONG id, ULONG source) {
  return {NULLHANDLE, WM_COMMAND, pmtest::kMp1Low | pmtest::kMp2Low, MPFROMSHORT(id), MPFROMSHORT(source)};
}

struct CommandCase {
  const char *name;
  ULONG dialog;
  Key key;  // Key::None: WM_CLOSE is posted instead
  std::vector<pmtest::Expected> expected;
  ULONG result;  // what the dismissal gave; DID_ERROR: the dialog goes on
};

TEST_F(DialogKeys, EnterEscapeAndCloseBecomeTheDialogsCommands) {
  const pmtest::Expected enter = KeyPress(VK_NEWLINE), escape = KeyPress(VK_ESC),
                         close{NULLHANDLE, WM_CLOSE, 0};
  // Enter falls back to DID_OK only if the template has no default button; a disabled one gives no
  // command at all. Escape gives DID_CANCEL even where kGo is the default. The source tells a key
  // (CMDSRC_PUSHBUTTON) from a WM_CLOSE (CMDSRC_OTHER).
  const CommandCase cases[] = {
      {"Enter, no default button",
       kNavigation,
       Key::Enter,
       {enter, Command(DID_OK, CMDSRC_PUSHBUTTON)},
       DID_OK},
      {"Enter, default button", kWithDefault, Key::Enter, {enter, Command(kGo, CMDSRC_PUSHBUTTON)}, kGo},
      {"Enter, disabled default button", kDisabledDefault, Key::Enter, {enter}, DID_ERROR},
      {"Escape, no default button",
       kNavigation,
       Key::Escape,
       {escape, Command(DID_CANCEL, CMDSRC_PUSHBUTTON)},
       DID_CANCEL},
      {"Escape, default button",
       kWithDefault,
       Key::Escape,
       {escape, Command(DID_CANCEL, CMDSRC_PUSHBUTTON)},
       DID_CANCEL},
      {"WM_CLOSE", kNavigation, Key::None, {close, Command(DID_CANCEL, CMDSRC_OTHER)}, DID_CANCEL},
      {"WM_CLOSE, default button",
       kWithDefault,
       Key::None,
       {close, Command(DID_CANCEL, CMDSRC_OTHER)},
       DID_CANCEL},
  };
  for (const CommandCase &c : cases) {
    HWND dlg = Load(c.dialog);
    ASSERT_EQ(FocusId(), kCheck) << c.name;  // the key reaches the dialog from a control
    if (c.key == Key::None) {
      WinPostMsg(dlg, WM_CLOSE, MPVOID, MPVOID);
      // WinPostMsg only queues the message, so it must be pumped before the log is read.
      pmtest::PumpMessages(hab);
    } else {
      Press(c.key);
    }
    EXPECT_TRUE(MatchesSequence(Sequence(dlg), c.expected)) << c.name;
    // Nothing has dismissed this dialog, so WinProcessDlg would wait in its loop; visibility is
    // checked instead.
    if (c.result == DID_ERROR) {
      EXPECT_TRUE(WinIsWindowVisible(dlg)) << c.name;
    } else {
      EXPECT_FALSE(WinIsWindowVisible(dlg)) << c.name;
      EXPECT_EQ(WinProcessDlg(dlg), c.result) << c.name;  // dismissed already: returns at once
    }
    WinDestroyWindow(dlg);
  }
}

// A procedure that takes every command, as the program's do, is closed by none of them.
TEST_F(DialogKeys, CommandsThatTheProcedureTakesDoNotEndTheDialog) {
  HWND dlg = Load(kWithDefault);
  // Set after Load, so it sees only the messages of this test. Returning true for WM_COMMAND keeps
  // the command from the default handling that would dismiss the dialog; WM_CLOSE is not taken,
  // and so still turns into a command.
  DialogHandler() = [](HWND, ULONG msg, MPARAM mp1, MPARAM, MRESULT *r) {
    *r = mp1;
    return msg == WM_COMMAND;
  };
  Press(Key::Enter);
  Press(Key::Escape);
  WinPostMsg(dlg, WM_CLOSE, MPVOID, MPVOID);
  pmtest::PumpMessages(hab);
  // Enter gives kGo, Escape the first DID_CANCEL and WM_CLOSE the second.
  EXPECT_EQ(Commands(), (std::vector<ULONG>{kGo, DID_CANCEL, DID_CANCEL}));
  EXPECT_TRUE(WinIsWindowVisible(dlg));
  WinDestroyWindow(dlg);
}

struct Stroke {
  Key key;
  std::uint32_t modifiers;
  ULONG focusAfter;
};

// The strokes of a row build on each other: each starts from the focus and check mark that the one
// before it left.
struct NavigationCase {
  const char *name;
  ULONG start;    // the item that has the focus first
  ULONG checked;  // the radio button checked first, or 0
  std::vector<Stroke> strokes;
  ULONG checkedAfter;
};

TEST_F(DialogKeys, TabShiftTabAndTheArrowsMoveTheFocus) {
  // Tab moves the focus without checking anything, so the first row ends with 0 checked. Arrows do
  // check: from kRadio1, Up wraps to kRadio3, then Left goes to kRadio2, which ends up as the
  // checked one.
  const NavigationCase cases[] = {
      {"Tab visits the tab stops and wraps",
       kCheck,
       0,
       {{Key::Tab, 0, kRadio1}, {Key::Tab, 0, kOk}, {Key::Tab, 0, kGo}, {Key::Tab, 0, kCheck}},
       0},
      {"Shift+Tab goes back and wraps",
       kCheck,
       0,
       {{Key::Tab, ModShift, kGo}, {Key::Tab, ModShift, kOk}, {Key::Tab, ModShift, kRadio1}},
       0},
      {"Tab into a radio group lands on its checked button",
       kCheck,
       kRadio3,
       {{Key::Tab, 0, kRadio3}},
       kRadio3},
      {"Shift+Tab from inside a group leaves it", kRadio2, 0, {{Key::Tab, ModShift, kCheck}}, 0},
      {"Tab from inside a group leaves it", kRadio2, 0, {{Key::Tab, 0, kOk}}, 0},
      {"Down checks each automatic radio button reached, and wraps",
       kRadio1,
       kRadio1,
       {{Key::Down, 0, kRadio2}, {Key::Down, 0, kRadio3}, {Key::Down, 0, kRadio1}},
       kRadio1},
      {"Up and Left go back in the group",
       kRadio1,
       kRadio1,
       {{Key::Up, 0, kRadio3}, {Key::Left, 0, kRadio2}},
       kRadio2},
      {"Right skips the group's static text", kOk, 0, {{Key::Right, 0, kGo}, {Key::Right, 0, kOk}}, 0},
      {"An arrow in a group of one stays", kCheck, 0, {{Key::Down, 0, kCheck}}, 0},
  };
  for (const NavigationCase &c : cases) {
    HWND dlg = Load(kNavigation);
    if (c.checked) WinSendDlgItemMsg(dlg, c.checked, BM_SETCHECK, MPFROMSHORT(1), MPVOID);
    // Giving a radio button the focus this way must not check it: the rows that start on kRadio2
    // expect 0 checked at the end.
    WinSetFocus(HWND_DESKTOP, Item(dlg, c.start));
    for (std::size_t i = 0; i < c.strokes.size(); ++i) {
      Press(c.strokes[i].key, 0, c.strokes[i].modifiers);
      EXPECT_EQ(FocusId(), c.strokes[i].focusAfter) << c.name << ", stroke " << i;
    }
    EXPECT_EQ(CheckedRadio(dlg), c.checkedAfter) << c.name;
    // Landing on a push button must not press it.
    EXPECT_TRUE(Commands().empty()) << c.name;
    WinDestroyWindow(dlg);
  }
}

TEST_F(DialogKeys, TabSkipsHiddenAndDisabledTabStops) {
  HWND dlg = Load(kNavigation);
  // From kCheck the next stops would be kRadio1, kOk and kGo. With the first hidden and the second
  // disabled, a single Tab has to pass both.
  WinShowWindow(Item(dlg, kRadio1), FALSE);
  WinEnableWindow(Item(dlg, kOk), FALSE);
  WinSetFocus(HWND_DESKTOP, Item(dlg, kCheck));
  Press(Key::Tab);
  EXPECT_EQ(FocusId(), kGo);
  WinDestroyWindow(dlg);
}

struct MnemonicCase {
  const char *name;
  std::uint32_t ch, modifiers;
  ULONG clicked;  // the item that got BM_CLICK, or 0
  ULONG focusAfter;
  std::vector<ULONG> commands;
};

TEST_F(DialogKeys, AMnemonicPressesTheControlThatClaimsIt) {
  // A click and a command are separate results: "n" clicks kRadio3 but sends no command, and "l"
  // only moves the focus to kOk.
  const MnemonicCase cases[] = {
      {"o presses Ok where it is", 'o', 0, kOk, kCheck, {kOk}},
      {"Shift+O presses Ok", 'O', ModShift, kOk, kCheck, {kOk}},
      {"Alt+O presses Ok", 'o', ModAlt, kOk, kCheck, {kOk}},
      {"n checks the radio button and gives it the focus", 'n', 0, kRadio3, kRadio3, {}},
      {"a static text's mnemonic goes to the control after it", 'l', 0, 0, kOk, {}},
      {"a key nobody claims does nothing", 'x', 0, 0, kCheck, {}},
      {"Ctrl+O is no mnemonic", 'o', ModCtrl, 0, kCheck, {}},
  };
  for (const MnemonicCase &c : cases) {
    HWND dlg = Load(kNavigation);
    Press(Key::Other, c.ch, c.modifiers);
    std::vector<ULONG> clicked;
    // Collects clicks from all logged windows, so a second or misdirected click fails the
    // comparison too.
    for (const Message &l : Log())
      if (l.msg == BM_CLICK) clicked.push_back(WinQueryWindowULong(l.hwnd, QWS_ID));
    // A 0 in the row becomes an empty list, not a list holding the id 0.
    EXPECT_EQ(clicked, c.clicked ? std::vector<ULONG>{c.clicked} : std::vector<ULONG>{}) << c.name;
    EXPECT_EQ(FocusId(), c.focusAfter) << c.name;
    EXPECT_EQ(Commands(), c.commands) << c.name;
    WinDestroyWindow(dlg);
  }
}

}  // namespace
