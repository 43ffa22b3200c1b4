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
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].hwnd, child);
  EXPECT_EQ(SHORT1FROMMP(asked[0].mp1), 7);
  EXPECT_EQ(SHORT2FROMMP(asked[0].mp1), 9);
  EXPECT_EQ(SHORT1FROMMP(asked[0].mp2), TRUE);  // the pointer asked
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
  int x, y;
  ScreenPoint(top, 150, 150, &x, &y);
  headless::InjectButton(2, true, x, y);
  headless::InjectMotion(x + 30, y + 20);
  headless::InjectButton(2, false, x + 30, y + 20);
  pmtest::PumpMessages(hab);
  SWP swp;
  WinQueryWindowPos(top, &swp);
  EXPECT_EQ(swp.x, 130);
  EXPECT_EQ(swp.y, 80);
  EXPECT_TRUE(ContextMenus().empty());

  ScreenPoint(top, 150, 150, &x, &y);
  headless::InjectButton(2, true, x, y);
  headless::InjectButton(2, false, x, y);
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
    auto asked = ContextMenus();
    ASSERT_EQ(asked.size(), c.asks ? 1u : 0u) << static_cast<int>(c.key) << " " << c.modifiers;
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
