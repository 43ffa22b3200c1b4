// WC_MENU and WinPopupMenu: the items of a loaded menu and the MM_ messages that change
// them; what the owner is told as a pop-up opens, moves its selection, opens and closes
// submenus and closes with or without a command; the keyboard and the mouse paths; and
// a few pels of its look.
#include <gtest/gtest.h>

#include <string>

#include "driver/headless/headless.h"
#include "resources/resources.h"
#include "tests/support/message_log.h"
#include "tests/support/pm_fixture.h"
#include "tests/support/png_writer.h"

namespace {

namespace headless = os2drv::headless;
using os2drv::Key;
using namespace pmtest;

constexpr HMODULE kModule = 0x4D45;  // a module of the test's own menus
constexpr ULONG kMenuId = 200;
// kImage and kEmpty belong to the submenu under kDriveA, the others to the menu itself. Several
// tests depend on that split, because some messages look into submenus only when asked to.
enum : USHORT {
  kRead = 201,
  kWrite = 202,
  kDriveA = 210,
  kImage = 211,
  kEmpty = 212,
  kGone = 203,
  kAbout = 204
};

// kEmpty starts out checked, which the attribute queries and the picture at the end rely on.
const os2res::MenuItemTemplate kDriveItems[] = {
    {"~Image file...", kImage, MIS_TEXT, 0, nullptr, 0},
    {"~Empty", kEmpty, MIS_TEXT, MIA_CHECKED, nullptr, 0},
};
// The order matters to the keyboard tests: Down meets Read and then Write across the separator,
// and Up from nothing meets About, Drive A: and Gone. The last two fields of the Drive A: entry
// are its submenu's items and their number, which must agree with kDriveItems.
const os2res::MenuItemTemplate kItems[] = {
    {"~Read", kRead, MIS_TEXT, 0, nullptr, 0},
    {"", 0xFFFF, MIS_SEPARATOR, 0, nullptr, 0},
    {"~Write", kWrite, MIS_TEXT, 0, nullptr, 0},
    {"~Gone", kGone, MIS_TEXT, MIA_DISABLED, nullptr, 0},
    {"Drive ~A:", kDriveA, MIS_TEXT | MIS_SUBMENU, 0, kDriveItems, 2},
    {"A~bout", kAbout, MIS_TEXT, 0, nullptr, 0},
};
// The 6 has to follow the number of entries in kItems.
const os2res::MenuTemplate kMenus[] = {{kMenuId, kItems, 6}};
const os2res::ModuleResources kResources{nullptr, 0, nullptr, 0, nullptr, 0, kMenus, 1};

// Keeps the sequences to what a menu tells its owner and leaves out paints, keys and pointer
// moves. WM_COMMAND is included so that an unexpected command makes a comparison fail.
bool IsMenuMessage(const Message &m) {
  return m.msg == WM_INITMENU || m.msg == WM_MENUSELECT || m.msg == WM_MENUEND || m.msg == WM_COMMAND;
}

// Each test gets a fresh owner window and a freshly loaded menu, still hidden. Open shows the
// menu, Key or the mouse drives it, and MenuLog returns what the owner was told meanwhile.
class Menu : public LogFixture {
 protected:
  // The module has to be registered before WinLoadMenu can find the menu in it. The owner takes
  // the focus here so that tests can check that a pop-up leaves it there. The log is cleared last,
  // so a test sees only its own messages.
  void SetUp() override {
    LogFixture::SetUp();
    os2res::RegisterModule(kModule, &kResources);
    owner = MakeWindow(hab, HWND_DESKTOP, 100, 100, 300, 300);
    WinSetFocus(HWND_DESKTOP, owner);
    menu = WinLoadMenu(owner, kModule, kMenuId);
    ASSERT_NE(menu, NULLHANDLE);
    MENUITEM mi{};
    // The submenu's window is known only through its item, so the handle is read from the item's
    // MENUITEM.
    ASSERT_TRUE(WinSendMsg(menu, MM_QUERYITEM, MPFROM2SHORT(kDriveA, FALSE), MPFROMP(&mi)));
    drive = mi.hwndSubMenu;
    PumpMessages(hab);
    Log().clear();
  }
  void TearDown() override {
    os2res::UnregisterModule(kModule);
    LogFixture::TearDown();
  }
  // Opens the menu with its bottom-left corner at (x, y) of the owner.
  void Open(ULONG flags = PU_KEYBOARD | PU_MOUSEBUTTON1, LONG x = 20, LONG y = 20, LONG item = 0) {
    // A failed assertion leaves only this helper, not the test that called it.
    ASSERT_TRUE(WinPopupMenu(owner, owner, menu, x, y, item, flags));
    PumpMessages(hab);
  }
  // The parameter spells the type in full because this method takes the name Key inside the class.
  // Key::Down still works in the tests, since only types and namespaces are considered for a name
  // before "::".
  void Key(os2drv::Key key, std::uint32_t ch = 0) {
    headless::InjectKey(key, ch);
    PumpMessages(hab);
  }
  MessageLog MenuLog() { return Select(Log(), IsMenuMessage); }
  HWND owner = NULLHANDLE, menu = NULLHANDLE, drive = NULLHANDLE;
};

TEST_F(Menu, ALoadedMenuHasTheScriptsItemsAndSubmenus) {
  EXPECT_EQ(SHORT1FROMMR(WinSendMsg(menu, MM_QUERYITEMCOUNT, MPVOID, MPVOID)), 6);
  EXPECT_EQ(SHORT1FROMMR(WinSendMsg(drive, MM_QUERYITEMCOUNT, MPVOID, MPVOID)), 2);
  EXPECT_EQ(WinQueryWindowULong(menu, QWS_ID), kMenuId);
  EXPECT_EQ(WinQueryWindowULong(drive, QWS_ID), kDriveA);
  EXPECT_EQ(WinQueryWindow(menu, QW_OWNER), owner);
  char text[32];
  // The length of 6 counts the tilde: the text is kept with its mnemonic mark.
  EXPECT_EQ(
      SHORT1FROMMR(WinSendMsg(menu, MM_QUERYITEMTEXT, MPFROM2SHORT(kWrite, sizeof text), MPFROMP(text))), 6);
  EXPECT_STREQ(text, "~Write");
  // Attributes, in the menu and (asked to) in its submenus.
  EXPECT_EQ(
      SHORT1FROMMR(WinSendMsg(menu, MM_QUERYITEMATTR, MPFROM2SHORT(kGone, FALSE), MPFROMSHORT(MIA_DISABLED))),
      MIA_DISABLED);
  // kEmpty lives in the submenu. With FALSE the menu looks only among its own items and answers 0,
  // with TRUE it searches the submenus too and finds the check mark.
  EXPECT_EQ(
      SHORT1FROMMR(WinSendMsg(menu, MM_QUERYITEMATTR, MPFROM2SHORT(kEmpty, FALSE), MPFROMSHORT(MIA_CHECKED))),
      0);
  EXPECT_EQ(
      SHORT1FROMMR(WinSendMsg(menu, MM_QUERYITEMATTR, MPFROM2SHORT(kEmpty, TRUE), MPFROMSHORT(MIA_CHECKED))),
      MIA_CHECKED);
  // An id that the module does not have yields no window.
  EXPECT_EQ(WinLoadMenu(owner, kModule, 999), NULLHANDLE);
  EXPECT_FALSE(WinIsWindowVisible(menu));
}

TEST_F(Menu, ItemsAreInsertedDeletedRenamedAndMarked) {
  MENUITEM mi{MIT_END, MIS_TEXT, 0, 300, NULLHANDLE, 0};
  // The reply is the new item's index: six items hold 0 to 5, so the one at the end gets 6.
  EXPECT_EQ(SHORT1FROMMR(WinSendMsg(menu, MM_INSERTITEM, MPFROMP(&mi), MPFROMP("Last"))), 6);
  mi = {0, MIS_TEXT, MIA_CHECKED, 301, NULLHANDLE, 0};
  EXPECT_EQ(SHORT1FROMMR(WinSendMsg(menu, MM_INSERTITEM, MPFROMP(&mi), MPFROMP("First"))), 0);
  // A negative position other than MIT_END is refused, and the reply is cast to SHORT to compare
  // with the negative MIT_ERROR.
  mi = {-5, MIS_TEXT, 0, 302, NULLHANDLE, 0};
  EXPECT_EQ(static_cast<SHORT>(SHORT1FROMMR(WinSendMsg(menu, MM_INSERTITEM, MPFROMP(&mi), MPFROMP("x")))),
            MIT_ERROR);
  mi = {MIT_END, MIS_TEXT | MIS_SUBMENU, 0, 303, owner, 0};  // a submenu that is no menu
  EXPECT_EQ(static_cast<SHORT>(SHORT1FROMMR(WinSendMsg(menu, MM_INSERTITEM, MPFROMP(&mi), MPFROMP("x")))),
            MIT_ERROR);
  // Six items plus the two accepted inserts. The two refused ones must leave no trace.
  EXPECT_EQ(SHORT1FROMMR(WinSendMsg(menu, MM_QUERYITEMCOUNT, MPVOID, MPVOID)), 8);
  EXPECT_EQ(SHORT1FROMMR(WinSendMsg(menu, MM_ITEMIDFROMPOSITION, MPFROMSHORT(0), MPVOID)), 301);

  // The item is in the submenu, yet the message goes to the menu: setting a text searches the
  // submenus without being asked.
  EXPECT_TRUE(WinSendMsg(menu, MM_SETITEMTEXT, MPFROMSHORT(kImage), MPFROMP("Other ~file")));
  char text[32];
  WinSendMsg(menu, MM_QUERYITEMTEXT, MPFROM2SHORT(kImage, sizeof text), MPFROMP(text));
  EXPECT_STREQ(text, "Other ~file");
  EXPECT_FALSE(WinSendMsg(menu, MM_SETITEMTEXT, MPFROMSHORT(999), MPFROMP("x")));

  // The second parameter is a mask followed by values. Here the mask names MIA_CHECKED and the
  // value is 0, so the check mark goes. The next call names two attributes and gives only
  // MIA_CHECKED, so one is set and the other cleared.
  EXPECT_TRUE(WinSendMsg(menu, MM_SETITEMATTR, MPFROM2SHORT(kEmpty, TRUE), MPFROM2SHORT(MIA_CHECKED, 0)));
  EXPECT_TRUE(WinSendMsg(menu, MM_SETITEMATTR, MPFROM2SHORT(kImage, TRUE),
                         MPFROM2SHORT(MIA_CHECKED | MIA_DISABLED, MIA_CHECKED)));
  EXPECT_EQ(
      SHORT1FROMMR(WinSendMsg(drive, MM_QUERYITEMATTR, MPFROM2SHORT(kEmpty, FALSE), MPFROMSHORT(0xFFFF))), 0);
  EXPECT_EQ(
      SHORT1FROMMR(WinSendMsg(drive, MM_QUERYITEMATTR, MPFROM2SHORT(kImage, FALSE), MPFROMSHORT(0xFFFF))),
      MIA_CHECKED);
  // Without the search of submenus the item is not found, and the message reports failure.
  EXPECT_FALSE(WinSendMsg(menu, MM_SETITEMATTR, MPFROM2SHORT(kEmpty, FALSE), MPFROM2SHORT(MIA_CHECKED, 0)));

  // The reply counts the items left in the menu that held the deleted one: the submenu goes from 2
  // to 1, and below the menu itself goes from 8 to 7.
  EXPECT_EQ(SHORT1FROMMR(WinSendMsg(menu, MM_DELETEITEM, MPFROM2SHORT(kEmpty, TRUE), MPVOID)),
            1);  // left in the submenu
  EXPECT_EQ(SHORT1FROMMR(WinSendMsg(menu, MM_DELETEITEM, MPFROM2SHORT(kDriveA, FALSE), MPVOID)), 7);
  EXPECT_FALSE(WinIsWindow(hab, drive));  // the submenu goes with its item
  WinDestroyWindow(menu);
  EXPECT_FALSE(WinIsWindow(hab, menu));
}

TEST_F(Menu, APopupOpensAboveThePointWithoutTakingTheActivation) {
  Open();
  // WM_INITMENU is the only menu message. Opening selects nothing, so no WM_MENUSELECT follows.
  EXPECT_TRUE(MatchesSequence(
      MenuLog(), {{owner, WM_INITMENU, kWindow | kMp1Low | kMp2, MPFROMSHORT(kMenuId), MPFROMHWND(menu)}}));
  EXPECT_TRUE(WinIsWindowVisible(menu));
  SWP swp;
  WinQueryWindowPos(menu, &swp);
  // The owner stands at (100, 100), so its point (20, 20) is (120, 120) on the desktop.
  EXPECT_EQ(swp.x, 120);  // the owner's (20, 20)
  EXPECT_EQ(swp.y, 120);
  EXPECT_GT(swp.cx, 40);
  EXPECT_GT(swp.cy, 6 * 10);
  // The menu takes the mouse by capture but leaves the focus with the owner, which therefore is
  // neither activated nor deactivated.
  EXPECT_EQ(WinQueryCapture(HWND_DESKTOP), menu);
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), owner);
  EXPECT_TRUE(Select(Log(), owner, WM_ACTIVATE, WM_ACTIVATE).empty());
}

TEST_F(Menu, TheKeyboardSelectsSkippingSeparatorsAndEnterPostsTheCommand) {
  Open();
  Key(Key::Down);  // Read
  Key(Key::Down);  // past the separator to Write
  Key(Key::Enter);
  PumpMessages(hab);
  // Write is reported twice, first with FALSE when the selection reaches it and then with TRUE
  // when Enter chooses it. The menu's end comes before the command.
  EXPECT_TRUE(MatchesSequence(
      MenuLog(),
      {
          {owner, WM_INITMENU},
          {owner, WM_MENUSELECT, kWindow | kMp1 | kMp2, MPFROM2SHORT(kRead, FALSE), MPFROMHWND(menu)},
          {owner, WM_MENUSELECT, kWindow | kMp1, MPFROM2SHORT(kWrite, FALSE)},
          {owner, WM_MENUSELECT, kWindow | kMp1, MPFROM2SHORT(kWrite, TRUE)},
          {owner, WM_MENUEND, kWindow | kMp1Low | kMp2, MPFROMSHORT(kMenuId), MPFROMHWND(menu)},
          {owner, WM_COMMAND, kWindow | kMp1Low | kMp2, MPFROMSHORT(kWrite),
           MPFROM2SHORT(CMDSRC_MENU, FALSE)},
      }));
  EXPECT_FALSE(WinIsWindowVisible(menu));
  EXPECT_EQ(WinQueryCapture(HWND_DESKTOP), NULLHANDLE);
  // Once the menu has closed, an injected key must arrive at the owner as WM_CHAR again.
  Key(Key::Down);  // the keys are the owner's again
  EXPECT_FALSE(Select(Log(), owner, WM_CHAR, WM_CHAR).empty());
}

TEST_F(Menu, UpWrapsToTheLastAndADisabledItemIsSelectedButNotChosen) {
  Open();
  // With nothing selected, Up begins at the bottom of the menu.
  Key(Key::Up);  // About, the last
  Key(Key::Up);  // Drive A:
  Key(Key::Up);  // Gone, disabled
  Key(Key::Enter);
  MessageLog log = MenuLog();
  // Enter on the disabled item adds nothing to the log: no selection with TRUE, no WM_MENUEND and
  // no command. The menu stays open with that item selected.
  EXPECT_TRUE(MatchesSequence(log, {
                                       {owner, WM_INITMENU},
                                       {owner, WM_MENUSELECT, kMp1, MPFROM2SHORT(kAbout, FALSE)},
                                       {owner, WM_MENUSELECT, kMp1, MPFROM2SHORT(kDriveA, FALSE)},
                                       {owner, WM_MENUSELECT, kMp1, MPFROM2SHORT(kGone, FALSE)},
                                   }));
  EXPECT_TRUE(WinIsWindowVisible(menu));
  EXPECT_EQ(SHORT1FROMMR(WinSendMsg(menu, MM_QUERYSELITEMID, MPVOID, MPVOID)), kGone);
}

TEST_F(Menu, RightOpensASubmenuThatTheOwnerFillsAndLeftAndEscapeCloseItThenTheMenu) {
  // Plays an owner that fills a submenu at the last moment. The message comes for every menu that
  // opens, so the id is checked, and the second parameter gives the menu to fill.
  Handler() = [&](HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2, MRESULT *) {
    if (hwnd == owner && msg == WM_INITMENU && SHORT1FROMMP(mp1) == kDriveA) {
      MENUITEM mi{MIT_END, MIS_TEXT, 0, 220, NULLHANDLE, 0};
      WinSendMsg(HWNDFROMMP(mp2), MM_INSERTITEM, MPFROMP(&mi), MPFROMP("/dev/fd0"));
    }
    return false;
  };
  Open();
  Key(Key::Up);
  Key(Key::Up);  // Drive A:
  Key(Key::Right);
  EXPECT_TRUE(WinIsWindowVisible(drive));
  // Two items from the template and the one the handler added, so WM_INITMENU was handled before
  // the submenu was shown.
  EXPECT_EQ(SHORT1FROMMR(WinSendMsg(drive, MM_QUERYITEMCOUNT, MPVOID, MPVOID)), 3);
  SWP m, d;
  WinQueryWindowPos(menu, &m);
  WinQueryWindowPos(drive, &d);
  EXPECT_GT(d.x, m.x + m.cx / 2);  // to the right of the menu
  // Left closes the submenu alone. Escape also goes back one level at a time, so closing
  // everything from within the submenu takes two.
  Key(Key::Left);
  EXPECT_FALSE(WinIsWindowVisible(drive));
  EXPECT_TRUE(WinIsWindowVisible(menu));
  Key(Key::Right);
  Key(Key::Escape);
  EXPECT_FALSE(WinIsWindowVisible(drive));
  Key(Key::Escape);
  EXPECT_FALSE(WinIsWindowVisible(menu));
  PumpMessages(hab);
  // Opening the submenu from the keyboard selects its first item, Image. Each closing of the
  // submenu sends its own WM_MENUEND, and the menu's own end comes last.
  EXPECT_TRUE(MatchesSequence(
      MenuLog(), {
                     {owner, WM_INITMENU, kMp1Low, MPFROMSHORT(kMenuId)},
                     {owner, WM_MENUSELECT, kMp1, MPFROM2SHORT(kAbout, FALSE)},
                     {owner, WM_MENUSELECT, kMp1, MPFROM2SHORT(kDriveA, FALSE)},
                     {owner, WM_INITMENU, kMp1Low | kMp2, MPFROMSHORT(kDriveA), MPFROMHWND(drive)},
                     {owner, WM_MENUSELECT, kMp1 | kMp2, MPFROM2SHORT(kImage, FALSE), MPFROMHWND(drive)},
                     {owner, WM_MENUEND, kMp1Low | kMp2, MPFROMSHORT(kDriveA), MPFROMHWND(drive)},
                     {owner, WM_INITMENU, kMp1Low, MPFROMSHORT(kDriveA)},
                     {owner, WM_MENUSELECT, kMp1, MPFROM2SHORT(kImage, FALSE)},
                     {owner, WM_MENUEND, kMp1Low, MPFROMSHORT(kDriveA)},
                     {owner, WM_MENUEND, kMp1Low | kMp2, MPFROMSHORT(kMenuId), MPFROMHWND(menu)},
                 }));
}

TEST_F(Menu, AMnemonicChoosesItsItemAndInASubmenuToo) {
  Open();
  // The mnemonic is the character after the tilde, so "a" means "Drive ~A:" and not "A~bout",
  // which answers to "b".
  Key(Key::Other, 'a');  // Drive ~A: opens
  EXPECT_TRUE(WinIsWindowVisible(drive));
  Key(Key::Other, 'E');  // ~Empty, either case
  PumpMessages(hab);
  MessageLog commands = Select(Log(), owner, WM_COMMAND, WM_COMMAND);
  // A choice in the submenu posts a single command with the id of the submenu's item, and both
  // windows close.
  ASSERT_EQ(commands.size(), 1u);
  EXPECT_EQ(SHORT1FROMMP(commands[0].mp1), kEmpty);
  EXPECT_FALSE(WinIsWindowVisible(menu));
  EXPECT_FALSE(WinIsWindowVisible(drive));
}

TEST_F(Menu, WithoutPuKeyboardOnlyEscapeWorks) {
  Open(PU_MOUSEBUTTON1);
  // Neither the arrow nor the mnemonic of Read may select or choose anything when PU_KEYBOARD is
  // missing.
  Key(Key::Down);
  Key(Key::Other, 'r');
  EXPECT_TRUE(WinIsWindowVisible(menu));
  EXPECT_EQ(static_cast<SHORT>(SHORT1FROMMR(WinSendMsg(menu, MM_QUERYSELITEMID, MPVOID, MPVOID))), MIT_NONE);
  Key(Key::Escape);
  EXPECT_FALSE(WinIsWindowVisible(menu));
}

// The screen point of the item with the id, found by moving the pointer down the menu.
class MenuMouse : public Menu {
 protected:
  // Moves the pointer down the middle of the menu one pel at a time until the menu reports the
  // wanted item as selected. The pointer stays there and sx and sy hold its screen point, ready
  // for a click. Moving has effects: items on the way get selected, and resting on a submenu's
  // item opens that submenu. Returns false when the bottom is passed without a match.
  bool PointOf(HWND m, USHORT id, int *sx, int *sy) {
    SWP swp;
    WinQueryWindowPos(m, &swp);
    for (LONG y = swp.cy - 1; y >= 0; --y) {
      ScreenPoint(m, swp.cx / 2, y, sx, sy);
      headless::InjectMotion(*sx, *sy);
      PumpMessages(hab);
      if (SHORT1FROMMR(WinSendMsg(m, MM_QUERYSELITEMID, MPVOID, MPVOID)) == id) return true;
    }
    return false;
  }
};

TEST_F(MenuMouse, AClickOnAnItemChoosesItAndAClickOutsideClosesWithoutACommand) {
  Open();
  int x, y;
  ASSERT_TRUE(PointOf(menu, kRead, &x, &y));
  headless::InjectButton(1, true, x, y);
  headless::InjectButton(1, false, x, y);
  PumpMessages(hab);
  MessageLog commands = Select(Log(), owner, WM_COMMAND, WM_COMMAND);
  ASSERT_EQ(commands.size(), 1u);
  // The TRUE in the second parameter marks a command given with the mouse. The keyboard test
  // expects FALSE in the same place.
  EXPECT_TRUE(Fits(commands[0],
                   {owner, WM_COMMAND, kMp1Low | kMp2, MPFROMSHORT(kRead), MPFROM2SHORT(CMDSRC_MENU, TRUE)}));

  Open();
  // Clearing after Open removes its WM_INITMENU, so the only menu message left to expect is
  // WM_MENUEND.
  Log().clear();
  Click(owner, 250, 250);  // on the owner, outside the menu
  PumpMessages(hab);
  EXPECT_FALSE(WinIsWindowVisible(menu));
  EXPECT_TRUE(MatchesSequence(MenuLog(), {{owner, WM_MENUEND}}));
  EXPECT_TRUE(Select(Log(), owner, WM_BUTTON1DOWN, WM_BUTTON1UP).empty());  // the click went no further
}

TEST_F(MenuMouse, HoveringASubmenuItemOpensItAndItsItemsAreChosenByClick) {
  Open();
  int x, y;
  ASSERT_TRUE(PointOf(menu, kDriveA, &x, &y));
  // No button was pressed: the pointer resting on the item was enough to open the submenu.
  EXPECT_TRUE(WinIsWindowVisible(drive));
  ASSERT_TRUE(PointOf(drive, kImage, &x, &y));
  headless::InjectButton(1, true, x, y);
  headless::InjectButton(1, false, x, y);
  PumpMessages(hab);
  MessageLog commands = Select(Log(), owner, WM_COMMAND, WM_COMMAND);
  ASSERT_EQ(commands.size(), 1u);
  EXPECT_EQ(SHORT1FROMMP(commands[0].mp1), kImage);
  // A disabled item or a separator takes no click.
  Open();
  // PointOf finds the disabled item because the pointer selects it like any other. Only the click
  // on it has no effect.
  ASSERT_TRUE(PointOf(menu, kGone, &x, &y));
  headless::InjectButton(1, true, x, y);
  headless::InjectButton(1, false, x, y);
  PumpMessages(hab);
  EXPECT_TRUE(WinIsWindowVisible(menu));
}

TEST_F(MenuMouse, OnlyTheButtonsItWasOpenedForChoose) {
  Open(PU_MOUSEBUTTON2 | PU_KEYBOARD);
  int x, y;
  ASSERT_TRUE(PointOf(menu, kWrite, &x, &y));
  // Button 1 is not among the flags the menu was opened with, so a full click with it leaves the
  // menu open.
  headless::InjectButton(1, true, x, y);
  headless::InjectButton(1, false, x, y);
  PumpMessages(hab);
  EXPECT_TRUE(WinIsWindowVisible(menu));
  headless::InjectButton(2, true, x, y);
  headless::InjectButton(2, false, x, y);
  PumpMessages(hab);
  EXPECT_FALSE(WinIsWindowVisible(menu));
  // Exactly one command in the whole log, which shows that the click with button 1 posted none.
  EXPECT_EQ(Select(Log(), owner, WM_COMMAND, WM_COMMAND).size(), 1u);
  // The click was the menu's: the owner is not asked for a pop-up menu again.
  EXPECT_TRUE(Select(Log(), owner, WM_CONTEXTMENU, WM_CONTEXTMENU).empty());
}

TEST_F(MenuMouse, OpenedWhileTheButtonIsHeldItsReleaseInPlaceLeavesItOpen) {
  int x, y;
  ScreenPoint(owner, 20, 20, &x, &y);
  // The menu is opened from within the button's own down message, so the button is still held when
  // the menu appears. PU_MOUSEBUTTON2DOWN tells WinPopupMenu so.
  Handler() = [&](HWND hwnd, ULONG msg, MPARAM, MPARAM, MRESULT *) {
    if (hwnd == owner && msg == WM_BUTTON2DOWN)
      WinPopupMenu(owner, owner, menu, 20, 20, 0, PU_MOUSEBUTTON2DOWN | PU_MOUSEBUTTON2 | PU_KEYBOARD);
    return false;
  };
  headless::InjectButton(2, true, x, y);
  PumpMessages(hab);
  ASSERT_TRUE(WinIsWindowVisible(menu));
  // The release comes at the very point of the press, the corner where the menu opened. It must
  // count neither as a choice nor as a click outside.
  headless::InjectButton(2, false, x, y);
  PumpMessages(hab);
  EXPECT_TRUE(WinIsWindowVisible(menu));  // a click opened it
  Key(Key::Escape);
  // Pressed, dragged away from the menu and released: closed.
  headless::InjectButton(2, true, x, y);
  PumpMessages(hab);
  // The menu opens with its left edge at x, so 50 pels further left is outside it. Releasing there
  // ends the press-and-drag without a choice.
  headless::InjectMotion(x - 50, y);
  headless::InjectButton(2, false, x - 50, y);
  PumpMessages(hab);
  EXPECT_FALSE(WinIsWindowVisible(menu));
  EXPECT_TRUE(Select(Log(), owner, WM_COMMAND, WM_COMMAND).empty());
}

TEST_F(Menu, ASubmenuAtTheScreensRightEdgeOpensToTheLeftAndThePopupStaysOnTheScreen) {
  LONG cx = WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN), cy = WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN);
  // The desktop is the parent here, so the point is in screen coordinates. Only 5 pels are left to
  // the right and above, and the menu has to move until its edges meet the screen's.
  ASSERT_TRUE(WinPopupMenu(HWND_DESKTOP, owner, menu, cx - 5, cy - 5, 0, PU_KEYBOARD));
  SWP m;
  WinQueryWindowPos(menu, &m);
  EXPECT_EQ(m.x + m.cx, cx);
  EXPECT_EQ(m.y + m.cy, cy);
  // The submenu has no room to the right of a menu that touches the screen's edge. It opens on the
  // left and may overlap the menu by at most 3 pels.
  Key(Key::Other, 'a');
  SWP d;
  WinQueryWindowPos(drive, &d);
  EXPECT_LT(d.x, m.x);
  EXPECT_LE(d.x + d.cx, m.x + 3);
}

TEST_F(Menu, ItsLookAtScale1) {
  // PU_SELECTITEM with kWrite opens the menu with that item already selected, so its highlight can
  // be checked without a key.
  Open(PU_KEYBOARD | PU_SELECTITEM, 20, 20, kWrite);
  SWP swp;
  WinQueryWindowPos(menu, &swp);
  auto pel = [&](LONG x, LONG y) { return WindowPel(menu, x, y); };
  EXPECT_EQ(pel(0, swp.cy - 1), 0xFFFFFFu);  // raised: light at the top left
  EXPECT_EQ(pel(swp.cx - 1, 0), 0x000000u);  // dark at the bottom right
  EXPECT_EQ(pel(swp.cx - 2, 1), 0x808080u);
  EXPECT_EQ(pel(3, swp.cy - 4), 0xCCCCCCu);  // the menu's background
  // The selected item stands on the highlight colour; find its row.
  int hilite = 0, darkLine = 0;
  // Walks up column 5, left of the item texts, and leaves out two rows at each end for the frame.
  // A separator is a grey pel with a white one directly beneath it. There is one in this menu, so
  // one match is expected.
  for (LONG y = 2; y < swp.cy - 2; ++y) {
    if (pel(5, y) == 0x000080u) ++hilite;
    if (pel(5, y) == 0x808080u && pel(5, y - 1) == 0xFFFFFFu) ++darkLine;  // a separator's two lines
  }
  EXPECT_GE(hilite, 10);
  EXPECT_EQ(darkLine, 1);
  EXPECT_EQ(SHORT1FROMMR(WinSendMsg(menu, MM_QUERYSELITEMID, MPVOID, MPVOID)), kWrite);
  // With the submenu open, its checked item, for a person to look at.
  Key(Key::Other, 'a');
  ASSERT_TRUE(WinIsWindowVisible(drive));
  // The picture's content is not checked, only that it could be written.
  EXPECT_TRUE(headless::Screenshot(test_png::PicturePath("popup_menu_headless.png").c_str()));
}

}  // namespace
