// Windows: creation and destruction, relations and z-order, subclassing, window words,
// window text, positions and visibility.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tests/support/message_log.h"
#include "tests/support/pm_fixture.h"

namespace {

namespace headless = os2drv::headless;
using pmtest::kMp1;
using pmtest::kMp2;
using pmtest::kWindow;
using pmtest::Log;
using pmtest::MakeWindow;
using pmtest::MatchesSequence;
using pmtest::Messages;
using pmtest::Select;

using Windows = pmtest::LogFixture;

// Checks the life and the state of windows through the PM calls: creation and destruction, family
// and z-order, subclass chains, window data, text, position and visibility. Tests install a
// handler to look into or step into a message while it is being handled, and then read the log for
// the order and number of messages. Several of them destroy windows from inside such a handler,
// where the window manager is still in the middle of another operation. Coordinates have their
// origin at the bottom left, except for the driver's surfaces, which count from the top.
TEST_F(Windows, CreationSendsWmCreateWithTheCreationRecord) {
  ULONG seenId = 0;
  LONG seenCx = 0;
  pmtest::Handler() = [&](HWND, ULONG msg, MPARAM, MPARAM mp2, MRESULT *) {
    if (msg == WM_CREATE) {
      auto *create = static_cast<CREATESTRUCT *>(PVOIDFROMMP(mp2));
      seenId = create->id;
      seenCx = create->cx;
    }
    return false;
  };
  HWND w = MakeWindow(hab, HWND_DESKTOP, 5, 6, 70, 80, 42, 0);
  ASSERT_NE(w, NULLHANDLE);
  EXPECT_EQ(Messages(w).front(), static_cast<ULONG>(WM_CREATE));
  EXPECT_EQ(seenId, 42u);
  EXPECT_EQ(seenCx, 70);
}

// WM_CREATE works the other way round from most results: TRUE refuses the window, and the creation
// call then returns NULLHANDLE. An unregistered class name gives the same result.
TEST_F(Windows, AWmCreateThatReturnsTrueRefusesTheWindow) {
  pmtest::Handler() = [](HWND, ULONG msg, MPARAM, MPARAM, MRESULT *r) {
    if (msg != WM_CREATE) return false;
    *r = MRFROMLONG(TRUE);
    return true;
  };
  EXPECT_EQ(MakeWindow(hab, HWND_DESKTOP, 0, 0, 10, 10), NULLHANDLE);
  EXPECT_EQ(WinCreateWindow(HWND_DESKTOP, "NoSuchClass", "", 0, 0, 0, 1, 1, NULLHANDLE, HWND_TOP, 0, nullptr,
                            nullptr),
            NULLHANDLE);
}

TEST_F(Windows, DestroyingAWindowDestroysItsChildrenAfterIt) {
  HWND top = MakeWindow(hab, HWND_DESKTOP, 0, 0, 100, 100);
  HWND child = MakeWindow(hab, top, 0, 0, 50, 50, 1);
  HWND grandchild = MakeWindow(hab, child, 0, 0, 10, 10, 2);
  Log().clear();
  ASSERT_TRUE(WinDestroyWindow(top));
  // The parent hears of its destruction first, then the child, then the grandchild, so a parent
  // can still reach its children while it handles WM_DESTROY.
  EXPECT_TRUE(MatchesSequence(Log(), {{top, WM_DESTROY}, {child, WM_DESTROY}, {grandchild, WM_DESTROY}}));
  EXPECT_FALSE(WinIsWindow(hab, top));
  EXPECT_FALSE(WinIsWindow(hab, child));
  EXPECT_FALSE(WinIsWindow(hab, grandchild));
  // The handle is dead after the first call, so destroying it again fails.
  EXPECT_FALSE(WinDestroyWindow(top));
}

TEST_F(Windows, AWindowMayDestroyItselfWhileHandlingAMessage) {
  HWND w = MakeWindow(hab, HWND_DESKTOP, 0, 0, 10, 10);
  pmtest::Handler() = [](HWND hwnd, ULONG msg, MPARAM, MPARAM, MRESULT *) {
    // The window goes away while its own procedure is still running, so the send has to return
    // without relying on it.
    if (msg == WM_USER) WinDestroyWindow(hwnd);
    return false;
  };
  WinSendMsg(w, WM_USER, MPVOID, MPVOID);
  EXPECT_FALSE(WinIsWindow(hab, w));
}

TEST_F(Windows, AWindowDestroyedWhileTheActiveOneIsDeactivatedIsNotActivated) {
  HWND first = MakeWindow(hab, HWND_DESKTOP, 0, 0, 10, 10, 1);
  HWND second = MakeWindow(hab, HWND_DESKTOP, 20, 0, 10, 10, 2);
  ASSERT_TRUE(WinSetWindowPos(first, HWND_TOP, 0, 0, 0, 0, SWP_ACTIVATE));
  // The window losing the activation destroys the one that is gaining it.
  pmtest::Handler() = [&](HWND hwnd, ULONG msg, MPARAM mp1, MPARAM, MRESULT *) {
    // The low half of mp1 is zero for the window that loses the activation. At that moment the
    // change is half done, and its target disappears.
    if (msg == WM_ACTIVATE && hwnd == first && !SHORT1FROMMP(mp1)) WinDestroyWindow(second);
    return false;
  };
  WinSetWindowPos(second, HWND_TOP, 0, 0, 0, 0, SWP_ACTIVATE);
  EXPECT_FALSE(WinIsWindow(hab, second));
  // The focus must not be left on the handle of a window that no longer exists.
  EXPECT_NE(WinQueryFocus(HWND_DESKTOP), second);
}

TEST_F(Windows, AChildThatDestroysItsParentInItsWmDestroyGetsOneWmDestroy) {
  HWND top = MakeWindow(hab, HWND_DESKTOP, 0, 0, 100, 100);
  HWND child = MakeWindow(hab, top, 0, 0, 50, 50, 1);
  HWND grandchild = MakeWindow(hab, child, 0, 0, 10, 10, 2);
  pmtest::Handler() = [&](HWND hwnd, ULONG msg, MPARAM, MPARAM, MRESULT *) {
    // This call is nested in the child's own destruction: destroying the parent comes down to the
    // child a second time, while its WM_DESTROY is still being handled. The child must not get
    // another one, and the parent and grandchild still get theirs once.
    if (msg == WM_DESTROY && hwnd == child) WinDestroyWindow(top);
    return false;
  };
  Log().clear();
  ASSERT_TRUE(WinDestroyWindow(child));
  EXPECT_EQ(Messages(child, WM_DESTROY, WM_DESTROY).size(), 1u);
  EXPECT_EQ(Messages(top, WM_DESTROY, WM_DESTROY).size(), 1u);
  EXPECT_EQ(Messages(grandchild, WM_DESTROY, WM_DESTROY).size(), 1u);
  EXPECT_FALSE(WinIsWindow(hab, top));
  EXPECT_FALSE(WinIsWindow(hab, child));
  EXPECT_FALSE(WinIsWindow(hab, grandchild));
}

TEST_F(Windows, IdsParentsOwnersAndZOrder) {
  HWND top = MakeWindow(hab, HWND_DESKTOP, 0, 0, 100, 100);
  HWND a = MakeWindow(hab, top, 0, 0, 10, 10, 11);
  HWND b = MakeWindow(hab, top, 0, 0, 10, 10, 12);  // HWND_TOP: in front of a
  // Placed at the bottom although it is created last, so the order from front to back is b, a, c.
  HWND c = WinCreateWindow(top, pmtest::kLogClass, "", 0, 0, 0, 5, 5, top, HWND_BOTTOM, 13, nullptr, nullptr);
  EXPECT_EQ(WinWindowFromID(top, 12), b);
  EXPECT_EQ(WinWindowFromID(top, 99), NULLHANDLE);
  EXPECT_EQ(WinQueryWindow(a, QW_PARENT), top);
  EXPECT_EQ(WinQueryWindow(a, QW_OWNER), top);
  EXPECT_EQ(WinQueryWindow(top, QW_PARENT), HWND_DESKTOP);
  EXPECT_EQ(WinQueryWindow(top, QW_TOP), b);
  EXPECT_EQ(WinQueryWindow(b, QW_NEXT), a);
  EXPECT_EQ(WinQueryWindow(a, QW_NEXT), c);
  EXPECT_EQ(WinQueryWindow(top, QW_BOTTOM), c);
  // Only the order changes, since without SWP_MOVE and SWP_SIZE the zeros are ignored. It is now
  // c, b, a.
  ASSERT_TRUE(WinSetWindowPos(c, HWND_TOP, 0, 0, 0, 0, SWP_ZORDER));
  EXPECT_EQ(WinQueryWindow(top, QW_TOP), c);
  // Giving a sibling in place of HWND_TOP puts the window directly behind it, which makes the
  // order b, a, c again.
  ASSERT_TRUE(WinSetWindowPos(c, a, 0, 0, 0, 0, SWP_ZORDER));  // behind a
  EXPECT_EQ(WinQueryWindow(top, QW_BOTTOM), c);
  EXPECT_EQ(WinQueryWindow(c, QW_PREV), a);
}

// Each subclass procedure hands on to the one it replaced.
PFNWP firstOld = nullptr, secondOld = nullptr;
// Kept at file level because window procedures are plain functions and cannot capture a test's
// locals.
std::vector<std::string> calls;
// Calls on through firstOld, so that pointer has to be set before a message reaches the window.
// The result of the replaced procedure is passed back unchanged.
MRESULT EXPENTRY FirstSubclass(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_USER) calls.push_back("first");
  return firstOld(hwnd, msg, mp1, mp2);
}
MRESULT EXPENTRY SecondSubclass(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_USER) calls.push_back("second");
  return secondOld(hwnd, msg, mp1, mp2);
}

TEST_F(Windows, SubclassingChainsAndReturnsThePreviousProcedure) {
  HWND w = MakeWindow(hab, HWND_DESKTOP, 0, 0, 10, 10);
  calls.clear();
  // The replaced procedure is returned, and storing it is what keeps the chain whole. The second
  // subclass therefore gets FirstSubclass here, not the class procedure.
  firstOld = WinSubclassWindow(w, FirstSubclass);
  EXPECT_EQ(firstOld, &pmtest::LoggingProc);
  secondOld = WinSubclassWindow(w, SecondSubclass);
  EXPECT_EQ(secondOld, &FirstSubclass);
  pmtest::Handler() = [](HWND, ULONG msg, MPARAM, MPARAM, MRESULT *r) {
    if (msg != WM_USER) return false;
    calls.push_back("class");
    *r = MRFROMLONG(5);
    return true;
  };
  // The last subclass installed runs first. The 5 set at the class end comes back through both of
  // them.
  EXPECT_EQ(LONGFROMMR(WinSendMsg(w, WM_USER, MPVOID, MPVOID)), 5u);
  EXPECT_EQ(calls, (std::vector<std::string>{"second", "first", "class"}));
  // Posted messages go through the same chain.
  calls.clear();
  WinPostMsg(w, WM_USER, MPVOID, MPVOID);
  pmtest::PumpMessages(hab);
  EXPECT_EQ(calls, (std::vector<std::string>{"second", "first", "class"}));
  EXPECT_EQ(WinSubclassWindow(0x12345, FirstSubclass), nullptr);
}

TEST_F(Windows, WindowWordsStartAtIndexZeroAndStayInsideTheClassData) {
  HWND w = MakeWindow(hab, HWND_DESKTOP, 0, 0, 10, 10);  // 16 bytes of window data
  int value = 0;
  EXPECT_EQ(WinQueryWindowPtr(w, 0), nullptr);
  ASSERT_TRUE(WinSetWindowPtr(w, 0, &value));
  EXPECT_EQ(WinQueryWindowPtr(w, 0), &value);
  // A pointer takes 8 bytes, so index 8 fills bytes 8 to 15, the last place where one fits. At
  // index 9 it would need byte 16.
  ASSERT_TRUE(WinSetWindowPtr(w, 8, &calls));
  EXPECT_EQ(WinQueryWindowPtr(w, 8), &calls);
  EXPECT_EQ(WinQueryWindowPtr(w, 0), &value);
  EXPECT_FALSE(WinSetWindowPtr(w, 9, &value));  // would reach past the 16 bytes
  // Negative indexes do not address the class data, so one that names no predefined value is
  // refused.
  EXPECT_FALSE(WinSetWindowPtr(w, -4, &value));
  // Four bytes at index 12 end exactly at the 16th byte. They also overwrite the upper half of the
  // pointer stored at index 8, which is not read again.
  ASSERT_TRUE(WinSetWindowULong(w, 12, 0xDEADBEEF));
  EXPECT_EQ(WinQueryWindowULong(w, 12), 0xDEADBEEFu);
  // QWS_ID is a predefined negative index that reads the window's id, not the class data.
  EXPECT_EQ(WinQueryWindowULong(w, QWS_ID), 0u);
}

struct TextCase {
  std::size_t length;
  // The limit given to the call, which includes room for the NUL.
  LONG cchBufferMax;
  // Expected characters without the NUL: the smaller of length and cchBufferMax - 1, so 255
  // characters with a limit of 255 give 254, and 6 with a limit of 3 give 2.
  LONG copied;
};

TEST_F(Windows, QueryWindowTextCopiesAtMostOneLessThanTheBufferAndANul) {
  const TextCase cases[] = {
      {0, 255, 0}, {6, 255, 6}, {254, 255, 254}, {255, 255, 254}, {300, 255, 254}, {6, 1, 0}, {6, 3, 2},
  };
  HWND w = MakeWindow(hab, HWND_DESKTOP, 0, 0, 10, 10);
  for (const TextCase &c : cases) {
    std::string text(c.length, 'z');
    ASSERT_TRUE(WinSetWindowText(w, text.c_str()));
    char buffer[400];
    // The buffer is larger than any limit in the table and filled with a marker, so a byte written
    // too far shows up.
    std::memset(buffer, '#', sizeof buffer);
    EXPECT_EQ(WinQueryWindowText(w, c.cchBufferMax, buffer), c.copied) << c.length << "/" << c.cchBufferMax;
    EXPECT_EQ(std::strlen(buffer), static_cast<std::size_t>(c.copied));
    EXPECT_EQ(buffer[c.copied + 1], '#');  // nothing written past the NUL
    // The length query reports the full text, even when the copy was cut short.
    EXPECT_EQ(WinQueryWindowTextLength(w), static_cast<LONG>(c.length));
  }
  char buffer[4] = "abc";
  EXPECT_EQ(WinQueryWindowText(w, 0, buffer), 0);
  EXPECT_STREQ(buffer, "abc");  // a buffer of no characters is left alone
}

TEST_F(Windows, TheNameGivenAtCreationIsTheWindowText) {
  // The comma expression registers the class first and then yields its name, as this test does not
  // go through MakeWindow.
  HWND w = WinCreateWindow(
      HWND_DESKTOP, (WinRegisterClass(hab, pmtest::kLogClass, pmtest::LoggingProc, 0, 0), pmtest::kLogClass),
      "Copy", 0, 0, 0, 10, 10, NULLHANDLE, HWND_TOP, 0, nullptr, nullptr);
  char title[16];
  EXPECT_EQ(WinQueryWindowText(w, sizeof title, title), 4);
  EXPECT_STREQ(title, "Copy");
}

TEST_F(Windows, SetWindowPosMovesSizesAndShowsAsItsFlagsSay) {
  HWND w = MakeWindow(hab, HWND_DESKTOP, 10, 20, 100, 50, 0, 0);
  Log().clear();
  // The 300 by 300 has no effect: without SWP_SIZE the window stays 100 by 50, and no WM_SIZE is
  // sent.
  ASSERT_TRUE(WinSetWindowPos(w, HWND_TOP, 30, 40, 300, 300, SWP_MOVE));  // no SWP_SIZE: size stays
  SWP swp;
  ASSERT_TRUE(WinQueryWindowPos(w, &swp));
  EXPECT_EQ(swp.x, 30);
  EXPECT_EQ(swp.y, 40);
  EXPECT_EQ(swp.cx, 100);
  EXPECT_EQ(swp.cy, 50);
  EXPECT_EQ(swp.hwnd, w);
  EXPECT_TRUE(Messages(w, WM_SIZE, WM_SIZE).empty());

  // Here the position is what is ignored, as SWP_MOVE is not given.
  ASSERT_TRUE(WinSetWindowPos(w, NULLHANDLE, 0, 0, 120, 60, SWP_SIZE | SWP_SHOW | SWP_ACTIVATE));
  EXPECT_TRUE(
      MatchesSequence(Select(Log(), NULLHANDLE, WM_SIZE, WM_SIZE),
                      {{w, WM_SIZE, kWindow | kMp1 | kMp2, MPFROM2SHORT(100, 50), MPFROM2SHORT(120, 60)}}));
  EXPECT_TRUE(WinIsWindowVisible(w));
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), w);
  RECTL r;
  ASSERT_TRUE(WinQueryWindowRect(w, &r));
  // The rectangle is in the window's own coordinates, so it starts at 0, 0 wherever the window
  // stands, and its right and top edges equal the width and height.
  EXPECT_EQ(r.xLeft, 0);
  EXPECT_EQ(r.yBottom, 0);
  EXPECT_EQ(r.xRight, 120);
  EXPECT_EQ(r.yTop, 60);
}

TEST_F(Windows, ATopLevelWindowsSurfaceFollowsItOnTheScreen) {
  HWND w = MakeWindow(hab, HWND_DESKTOP, 10, 20, 100, 50, 0, 0);
  WinSetWindowPos(w, HWND_TOP, 30, 40, 200, 80, SWP_MOVE | SWP_SIZE | SWP_SHOW);
  // Find the surface: it is the only one, and it sits where the window is, top-left origin.
  bool found = false;
  for (os2drv::SurfaceId id = 1; id < 10 && !found; ++id) {
    headless::SurfaceState s;
    if (!headless::QuerySurface(id, &s)) continue;
    found = true;
    EXPECT_EQ(s.x, 30);
    // PM measures y from the bottom of the screen to the window's lower edge, the surface from the
    // top to its upper edge: 768 - (40 + 80) = 648.
    EXPECT_EQ(s.y, 768 - (40 + 80));
    EXPECT_EQ(s.width, 200);
    EXPECT_EQ(s.height, 80);
    EXPECT_TRUE(s.visible);
  }
  EXPECT_TRUE(found);
}

TEST_F(Windows, AChildIsVisibleOnlyWhileItsParentsAre) {
  HWND top = MakeWindow(hab, HWND_DESKTOP, 0, 0, 100, 100, 0, 0);
  HWND child = MakeWindow(hab, top, 0, 0, 10, 10, 1, WS_VISIBLE);
  // The child has WS_VISIBLE itself but sits in a hidden parent. Showing the parent is enough to
  // make it visible, with no call on the child.
  EXPECT_FALSE(WinIsWindowVisible(child));
  WinShowWindow(top, TRUE);
  EXPECT_TRUE(WinIsWindowVisible(child));
  Log().clear();
  WinShowWindow(child, FALSE);
  EXPECT_FALSE(WinIsWindowVisible(child));
  EXPECT_TRUE(MatchesSequence(Select(Log(), child, WM_SHOW, WM_SHOW), {{child, WM_SHOW}}));
}

TEST_F(Windows, MapWindowPointsGoesThroughTheScreen) {
  HWND top = MakeWindow(hab, HWND_DESKTOP, 100, 200, 100, 100);
  HWND child = MakeWindow(hab, top, 10, 20, 10, 10, 1);
  POINTL p{1, 2};
  // Each level adds its own offset: x is 1 + 10 + 100 = 111 and y is 2 + 20 + 200 = 222. Mapping
  // back into the parent takes off only the parent's 100 and 200, leaving 11 and 22.
  ASSERT_TRUE(WinMapWindowPoints(child, HWND_DESKTOP, &p, 1));
  EXPECT_EQ(p.x, 111);
  EXPECT_EQ(p.y, 222);
  ASSERT_TRUE(WinMapWindowPoints(HWND_DESKTOP, top, &p, 1));
  EXPECT_EQ(p.x, 11);
  EXPECT_EQ(p.y, 22);
}

}  // namespace
