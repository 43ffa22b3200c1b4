// The three options as items of the pop-up menu, below its separator: checked while on, and
// each command turns its option over; turning the series off ends its wait.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/write_series.h"
#include "shell/drive_menu.h"
#include "shell/main_window.h"
#include "shell/more_options.h"
#include "shell/more_options_menu.h"
#include "tests/support/shell_fixture.h"

namespace shelltest {
namespace {

// Checks the option items of the pop-up menu through the messages that the main window handles.
// OptionItems loads the menu, has the main window prepare it with WM_INITMENU and reads back each
// text and check mark. The tests turn options over with WM_COMMAND, then compare the list or the
// fields of MoreOptions. Start comes first, as hwndMain receives these messages.
class MoreOptionsMenu : public ShellFixture {
 protected:
  // The items after the separator, as "[x] text" or "[ ] text", after WM_INITMENU.
  std::vector<std::string> OptionItems() {
    // A new menu on each call, so the check marks of an earlier call cannot carry over into this
    // one.
    HWND menu = WinLoadMenu(hwndMain, NULLHANDLE, ID_MAIN_MENU);
    WinSendMsg(hwndMain, WM_INITMENU, MPFROMSHORT(ID_MAIN_MENU), MPFROMHWND(menu));
    std::vector<std::string> items;
    SHORT count = SHORT1FROMMR(WinSendMsg(menu, MM_QUERYITEMCOUNT, MPVOID, MPVOID));
    bool below = false;
    for (SHORT i = 0; i < count; i++) {
      USHORT id = SHORT1FROMMR(WinSendMsg(menu, MM_ITEMIDFROMPOSITION, MPFROMSHORT(i), MPVOID));
      MENUITEM mi{};
      WinSendMsg(menu, MM_QUERYITEM, MPFROM2SHORT(id, FALSE), MPFROMP(&mi));
      if (mi.afStyle & MIS_SEPARATOR) {
        below = true;
        continue;
      }
      // Items above the separator are passed over; below turns true at the separator itself, which
      // the continue keeps out of the list.
      if (!below) continue;
      CHAR text[100] = {};
      WinSendMsg(menu, MM_QUERYITEMTEXT, MPFROM2SHORT(id, sizeof text), MPFROMP(text));
      ULONG attr =
          SHORT1FROMMR(WinSendMsg(menu, MM_QUERYITEMATTR, MPFROM2SHORT(id, FALSE), MPFROMSHORT(MIA_CHECKED)));
      items.push_back(std::string(attr & MIA_CHECKED ? "[x] " : "[ ] ") + text);
    }
    WinDestroyWindow(menu);
    return items;
  }
};

TEST_F(MoreOptionsMenu, TheItemsShowAndTurnOverTheOptions) {
  Start();
  EXPECT_EQ(OptionItems(),
            (std::vector<std::string>{"[ ] ~Read past bad sectors", "[ ] ~Write again on next diskette",
                                      "[ ] ~Sound when done"}));
  WinSendMsg(hwndMain, WM_COMMAND, MPFROMSHORT(ID_MENU_READ_PAST), 0);
  WinSendMsg(hwndMain, WM_COMMAND, MPFROMSHORT(ID_MENU_SOUND_DONE), 0);
  EXPECT_EQ(MoreOptions.readPastBadSectors, 1);
  EXPECT_EQ(MoreOptions.soundWhenDone, 1);
  EXPECT_EQ(OptionItems(),
            (std::vector<std::string>{"[x] ~Read past bad sectors", "[ ] ~Write again on next diskette",
                                      "[x] ~Sound when done"}));
  // A second command for the same item must bring it back to 0, which a handler that only set the
  // option would fail.
  WinSendMsg(hwndMain, WM_COMMAND, MPFROMSHORT(ID_MENU_READ_PAST), 0);
  EXPECT_EQ(MoreOptions.readPastBadSectors, 0);
}

TEST_F(MoreOptionsMenu, TurningTheSeriesOffEndsItsWait) {
  drives->InsertFormatted('B', 720);
  Start();
  WinSendMsg(hwndMain, WM_COMMAND, MPFROMSHORT(ID_MENU_WRITE_AGAIN), 0);
  ASSERT_EQ(MoreOptions.writeAgain, 1);
  // A wait has to be running first; with none, CurrentDisketteWait could be 0 before the command
  // and the last check would prove nothing.
  ASSERT_NE(StartDisketteWait('B', NO_JOB), 0u);
  WinSendMsg(hwndMain, WM_COMMAND, MPFROMSHORT(ID_MENU_WRITE_AGAIN), 0);
  EXPECT_EQ(MoreOptions.writeAgain, 0);
  EXPECT_EQ(CurrentDisketteWait(), 0u);
  EndDisketteWaits();
}

}  // namespace
}  // namespace shelltest
