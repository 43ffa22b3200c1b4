// WM_CONTEXTMENU: a button 2 click on a window, Shift+F10 or the Menu key asks the window
// for its pop-up menu; a button 2 press that moves does not, whatever the press did.
#include <gtest/gtest.h>

#include "tests/support/message_log.h"
#include "tests/support/pm_fixture.h"

namespace {

namespace headless = os2drv::headless;
using os2drv::Key;
using pmtest::Log;
using pmtest::MakeWindow;
using pmtest::Messages;
using pmtest::ScreenPoint;

class ContextMenu : public pmtest::LogFixture {
 protected:
  void SetUp() override {
    LogFixture::SetUp();
    top = MakeWindow(hab, HWND_DESKTOP, 100, 100, 240, 200);
    child = MakeWindow(hab, top, 20, 30, 50, 40, 500);
    WinSetFocus(HWND_DESKTOP, child);
    pmtest::PumpMessages(hab);
    Log().clear();
  }
  pmtest::MessageLog ContextMenus() {
    return pmtest::Select(Log(), NULLHANDLE, WM_CONTEXTMENU, WM_CONTEXTMENU);
  }
  HWND top = NULLHANDLE, child = NULLHANDLE;
};

TEST_F(ContextMenu, AButton2ClickAsksTheWindowUnderThePointerAfterTheRelease) {
  pmtest::Click(child, 7, 9, 2);
  pmtest::PumpMessages(hab);
  EXPECT_EQ(Messages(child, WM_MOUSEMOVE, WM_CONTEXTMENU),
            (std::vector<ULONG>{WM_BUTTON2DOWN, WM_BUTTON2UP, WM_CONTEXTMENU}));
  auto asked = ContextMenus();
  ASSERT_FALSE(asked.empty());
  EXPECT_EQ(asked[0].hwnd, child);
  EXPECT_EQ(SHORT1FROMMP(asked[0].mp1), 7);
  EXPECT_EQ(SHORT2FROMMP(asked[0].mp1), 9);
  EXPECT_EQ(SHORT1FROMMP(asked[0].mp2), TRUE);  // the pointer asked
}

// A window that does not answer WM_CONTEXTMENU leaves it to its owner, the point mapped
// into the owner's coordinates: a click on a control or a panel opens its window's menu.
TEST_F(ContextMenu, TheDefaultProcedureHandsAnUnansweredRequestToTheOwner) {
  using pmtest::Expected;
  using pmtest::kMp1;
  using pmtest::kMp2Low;
  using pmtest::kWindow;
  // A child of top owned by another window, one that a modal dialog would have disabled.
  HWND owner = MakeWindow(hab, HWND_DESKTOP, 500, 100, 50, 50);
  HWND owned = WinCreateWindow(top, pmtest::kLogClass, "", WS_VISIBLE, 100, 30, 50, 40, owner, HWND_TOP, 501,
                               nullptr, nullptr);
  WinEnableWindow(owner, FALSE);
  struct Case {
    const char *what;
    HWND clicked;  // NULLHANDLE: Shift+F10 to the focus, child
    bool answers;  // the window's own procedure answers
    std::vector<Expected> rows;
  };
  const Case cases[] = {
      {"a click, unanswered",
       child,
       false,
       {{child, WM_CONTEXTMENU, kWindow | kMp1 | kMp2Low, MPFROM2SHORT(7, 9), MPFROMSHORT(TRUE)},
        {top, WM_CONTEXTMENU, kWindow | kMp1 | kMp2Low, MPFROM2SHORT(27, 39), MPFROMSHORT(TRUE)}}},
      {"Shift+F10, unanswered",
       NULLHANDLE,
       false,
       {{child, WM_CONTEXTMENU, kWindow | kMp1 | kMp2Low, MPFROM2SHORT(25, 20), MPFROMSHORT(FALSE)},
        {top, WM_CONTEXTMENU, kWindow | kMp1 | kMp2Low, MPFROM2SHORT(45, 50), MPFROMSHORT(FALSE)}}},
      {"a click the window answers",
       child,
       true,
       {{child, WM_CONTEXTMENU, kWindow | kMp1, MPFROM2SHORT(7, 9)}}},
      {"a click, the owner disabled",
       owned,
       false,
       {{owned, WM_CONTEXTMENU, kWindow | kMp1, MPFROM2SHORT(7, 9)}}},
  };
  for (const Case &c : cases) {
    pmtest::ResetLog();
    pmtest::Handler() = [&](HWND hwnd, ULONG msg, MPARAM, MPARAM, MRESULT *result) {
      if (!c.answers || hwnd != c.clicked || msg != WM_CONTEXTMENU) return false;
      *result = MRFROMLONG(TRUE);
      return true;
    };
    if (c.clicked == NULLHANDLE)
      headless::InjectKey(Key::F10, 0, os2drv::ModShift);
    else
      pmtest::Click(c.clicked, 7, 9, 2);
    pmtest::PumpMessages(hab);
    EXPECT_TRUE(pmtest::MatchesSequence(Select(Log(), NULLHANDLE, WM_CONTEXTMENU, WM_CONTEXTMENU), c.rows))
        << c.what;
  }
}

TEST_F(ContextMenu, OtherButtonsAndAPressThatMovesAskNothing) {
  pmtest::Click(child, 7, 9, 1);
  pmtest::Click(child, 7, 9, 3);
  int x, y;
  ScreenPoint(child, 7, 9, &x, &y);
  headless::InjectButton(2, true, x, y);
  headless::InjectMotion(x + 1, y);
  headless::InjectMotion(x, y);  // back where it was pressed: still a drag
  headless::InjectButton(2, false, x, y);
  headless::InjectButton(2, true, x, y);
  headless::InjectButton(1, true, x, y);  // another button joins in
  headless::InjectButton(1, false, x, y);
  headless::InjectButton(2, false, x, y);
  pmtest::PumpMessages(hab);
  EXPECT_TRUE(ContextMenus().empty());
}

// What the program does with button 2: the press moves the window by WM_TRACKFRAME.
TEST_F(ContextMenu, APressThatDragsTheWindowOpensNoMenuAndOneThatDoesNotDoes) {
  pmtest::Handler() = [&](HWND hwnd, ULONG msg, MPARAM, MPARAM, MRESULT *) {
    if (hwnd == top && msg == WM_BUTTON2DOWN) WinSendMsg(top, WM_TRACKFRAME, MPFROMSHORT(TF_MOVE), MPVOID);
    return false;
  };
  pmtest::Drag(top, 150, 150, 30, 20, 2);
  pmtest::PumpMessages(hab);
  SWP swp;
  WinQueryWindowPos(top, &swp);
  EXPECT_EQ(swp.x, 130);
  EXPECT_EQ(swp.y, 80);
  EXPECT_TRUE(ContextMenus().empty());

  pmtest::Click(top, 150, 150, 2);
  pmtest::PumpMessages(hab);
  WinQueryWindowPos(top, &swp);
  EXPECT_EQ(swp.x, 130);
  auto asked = ContextMenus();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].hwnd, top);
  EXPECT_EQ(SHORT1FROMMP(asked[0].mp1), 150);
}

TEST_F(ContextMenu, ShiftF10AndTheMenuKeyAskTheFocusWindowAtItsCentre) {
  struct KeyCase {
    Key key;
    std::uint32_t modifiers;
    bool asks;
  };
  const KeyCase cases[] = {
      {Key::F10, os2drv::ModShift, true},
      {Key::Menu, 0, true},
      {Key::F10, 0, false},
      {Key::F10, os2drv::ModShift | os2drv::ModCtrl, false},
  };
  for (const KeyCase &c : cases) {
    Log().clear();
    headless::InjectKey(c.key, 0, c.modifiers);
    pmtest::PumpMessages(hab);
    auto asked = ContextMenus();  // the child, then its owner that the child leaves it to
    ASSERT_EQ(asked.size(), c.asks ? 2u : 0u) << static_cast<int>(c.key) << " " << c.modifiers;
    if (!c.asks) {
      EXPECT_FALSE(Messages(child, WM_CHAR, WM_CHAR).empty());  // an ordinary key
      continue;
    }
    EXPECT_EQ(asked[0].hwnd, child);
    EXPECT_EQ(SHORT1FROMMP(asked[0].mp1), 25);
    EXPECT_EQ(SHORT2FROMMP(asked[0].mp1), 20);
    EXPECT_EQ(SHORT1FROMMP(asked[0].mp2), FALSE);
    EXPECT_TRUE(Messages(child, WM_CHAR, WM_CHAR).empty());
  }
}

TEST_F(ContextMenu, APlainF10IsAVirtualKey) {
  headless::InjectKey(Key::F10);
  pmtest::PumpMessages(hab);
  ASSERT_FALSE(Log().empty());
  const pmtest::Message &first = Log().front();
  EXPECT_EQ(first.msg, static_cast<ULONG>(WM_CHAR));
  EXPECT_EQ(SHORT2FROMMP(first.mp2), VK_F10);
}

}  // namespace
