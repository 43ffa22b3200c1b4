// Input: mouse messages with PM's button numbers, capture while a button is held, the
// keyboard focus and WM_CHAR, and moving a window with WM_TRACKFRAME.
#include <gtest/gtest.h>

#include <cstring>

#include "tests/support/message_log.h"
#include "tests/support/pm_fixture.h"

namespace {

namespace headless = os2drv::headless;
using os2drv::Key;
using pmtest::kMp1;
using pmtest::kMp1Low;
using pmtest::kMp2Low;
using pmtest::kWindow;
using pmtest::Log;
using pmtest::MakeWindow;
using pmtest::MatchesSequence;
using pmtest::MessageLog;
using pmtest::Messages;
using pmtest::ScreenPoint;
using pmtest::Select;

class Input : public pmtest::LogFixture {
 protected:
  void SetUp() override {
    LogFixture::SetUp();
    top = MakeWindow(hab, HWND_DESKTOP, 100, 100, 240, 200);
    child = MakeWindow(hab, top, 20, 30, 50, 40, 500);
    pmtest::PumpMessages(hab);
    Log().clear();
  }
  MessageLog MouseLog() { return Select(Log(), NULLHANDLE, WM_MOUSEMOVE, WM_BUTTON3DBLCLK); }
  HWND top = NULLHANDLE, child = NULLHANDLE;
};

struct ButtonCase {
  int button;
  ULONG down, up;
};

TEST_F(Input, AClickOnAWindowThatItsActivationDestroysGoesNowhere) {
  HWND other = MakeWindow(hab, HWND_DESKTOP, 400, 100, 50, 50, 0, WS_VISIBLE);
  ASSERT_TRUE(WinSetWindowPos(top, HWND_TOP, 0, 0, 0, 0, SWP_ACTIVATE));
  pmtest::Handler() = [&](HWND hwnd, ULONG msg, MPARAM mp1, MPARAM, MRESULT *) {
    if (msg == WM_ACTIVATE && hwnd == other && SHORT1FROMMP(mp1)) WinDestroyWindow(other);
    return false;
  };
  pmtest::Click(other, 10, 10);
  pmtest::PumpMessages(hab);
  EXPECT_FALSE(WinIsWindow(hab, other));
  EXPECT_TRUE(Messages(other, WM_BUTTON1DOWN, WM_BUTTON1UP).empty());
}

TEST_F(Input, ButtonsArriveWithPmNumbersAtTheWindowUnderThePointer) {
  const ButtonCase cases[] = {{1, WM_BUTTON1DOWN, WM_BUTTON1UP},
                              {2, WM_BUTTON2DOWN, WM_BUTTON2UP},
                              {3, WM_BUTTON3DOWN, WM_BUTTON3UP}};
  for (const ButtonCase &c : cases) {
    Log().clear();
    pmtest::Click(child, 5, 6, c.button);
    pmtest::PumpMessages(hab);
    // Window coordinates, bottom-left origin; the hit-test code in the low word of mp2.
    EXPECT_TRUE(MatchesSequence(
        MouseLog(), {{child, c.down, kWindow | kMp1 | kMp2Low, MPFROM2SHORT(5, 6), MPFROMSHORT(HT_NORMAL)},
                     {child, c.up}}))
        << "button " << c.button;
  }
  Log().clear();
  pmtest::Click(top, 200, 150, 2);  // the background goes to the window itself
  pmtest::PumpMessages(hab);
  EXPECT_TRUE(MatchesSequence(MouseLog(), {{top, WM_BUTTON2DOWN}, {top, WM_BUTTON2UP}}));
}

TEST_F(Input, TheWindowThatTookAButtonKeepsThePointerUntilItIsReleased) {
  int x, y, outX, outY;
  ScreenPoint(child, 5, 5, &x, &y);
  ScreenPoint(top, 200, 150, &outX, &outY);
  headless::InjectButton(1, true, x, y);
  headless::InjectMotion(outX, outY);
  headless::InjectButton(1, false, outX, outY);
  headless::InjectMotion(outX + 1, outY);
  pmtest::PumpMessages(hab);
  EXPECT_TRUE(MatchesSequence(MouseLog(),
                              {
                                  {child, WM_BUTTON1DOWN},
                                  {child, WM_MOUSEMOVE, kWindow | kMp1Low, MPFROMSHORT(200 - 20)},  // outside
                                  {child, WM_BUTTON1UP},
                                  {top, WM_MOUSEMOVE},  // released: under the pointer again
                              }));
  EXPECT_EQ(WinQueryCapture(HWND_DESKTOP), NULLHANDLE);
}

TEST_F(Input, KeysGoToTheFocusWindowAsWmChar) {
  ASSERT_TRUE(WinSetFocus(HWND_DESKTOP, child));
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), child);
  Log().clear();
  headless::InjectKey(Key::Enter);
  headless::InjectKey(Key::Other, 'a', os2drv::ModShift);
  pmtest::PumpMessages(hab);
  MessageLog keys = Select(Log(), child, WM_CHAR, WM_CHAR);
  ASSERT_EQ(keys.size(), 4u);  // press and release of each
  EXPECT_TRUE(SHORT1FROMMP(keys[0].mp1) & KC_VIRTUALKEY);
  EXPECT_EQ(SHORT2FROMMP(keys[0].mp2), VK_NEWLINE);
  EXPECT_EQ(SHORT1FROMMP(keys[0].mp2), '\r');
  EXPECT_FALSE(SHORT1FROMMP(keys[0].mp1) & KC_KEYUP);
  EXPECT_TRUE(SHORT1FROMMP(keys[1].mp1) & KC_KEYUP);
  EXPECT_EQ(SHORT1FROMMP(keys[2].mp2), 'a');
  EXPECT_TRUE(SHORT1FROMMP(keys[2].mp1) & KC_CHAR);
  EXPECT_TRUE(SHORT1FROMMP(keys[2].mp1) & KC_SHIFT);
  // Passed on by the default procedure, a key reaches the owner.
  EXPECT_FALSE(Messages(top, WM_CHAR, WM_CHAR).empty());
}

// The main window's way of being dragged: button 2 asks for WM_TRACKFRAME with TF_MOVE.
bool TrackOnButton2(HWND hwnd, ULONG msg, MPARAM, MPARAM mp2, MRESULT *r) {
  if (msg != WM_BUTTON2DOWN) return false;
  *r = WinSendMsg(hwnd, WM_TRACKFRAME, MPFROMSHORT(SHORT1FROMMP(mp2) | TF_MOVE), MPVOID);
  return true;
}

TEST_F(Input, TrackFrameMovesTheWindowByThePointersTravelUntilTheButtonIsReleased) {
  pmtest::Handler() = TrackOnButton2;
  bool postHandled = false;
  pmtest::Handler() = [&](HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2, MRESULT *r) {
    if (msg == WM_USER) postHandled = true;
    return TrackOnButton2(hwnd, msg, mp1, mp2, r);
  };
  int x, y;
  ScreenPoint(top, 200, 150, &x, &y);
  headless::InjectButton(2, true, x, y);
  headless::InjectMotion(x + 10, y + 5);
  headless::InjectMotion(x + 30, y + 20);  // 30 right, 20 down on the screen
  WinPostMsg(top, WM_USER, MPVOID, MPVOID);
  headless::InjectButton(2, false, x + 30, y + 20);
  headless::InjectMotion(x + 80, y + 80);  // after the release: no longer followed
  pmtest::PumpMessages(hab);
  SWP swp;
  WinQueryWindowPos(top, &swp);
  EXPECT_EQ(swp.x, 130);
  EXPECT_EQ(swp.y, 80);  // PM's y grows upward
  EXPECT_EQ(swp.cx, 240);
  EXPECT_EQ(swp.cy, 200);
  EXPECT_TRUE(postHandled);  // other messages kept flowing while tracking
  EXPECT_EQ(WinQueryCapture(HWND_DESKTOP), NULLHANDLE);
  headless::SurfaceState s;
  int id = 0;
  while (!headless::QuerySurface(++id, &s) && id < 10) {
  }
  EXPECT_EQ(s.x, 130);
  EXPECT_EQ(s.y, 768 - 80 - 200);
}

TEST_F(Input, ButtonOneOnTheBackgroundDoesNotMoveTheWindow) {
  pmtest::Handler() = TrackOnButton2;
  pmtest::Drag(top, 200, 150, 30, 20, 1);
  pmtest::PumpMessages(hab);
  SWP swp;
  WinQueryWindowPos(top, &swp);
  EXPECT_EQ(swp.x, 100);
  EXPECT_EQ(swp.y, 100);
}

// ---- Hit testing ---------------------------------------------------------------------

// A label over a lower sibling, both in the top window; each answers WM_HITTEST as the
// case says (0 leaves it to WinDefWindowProc).
class HitTesting : public Input {
 protected:
  void SetUp() override {
    Input::SetUp();
    lower = MakeWindow(hab, top, 100, 20, 100, 100);
    label = MakeWindow(hab, top, 110, 30, 40, 20);  // in front of lower
    pmtest::PumpMessages(hab);
    pmtest::Handler() = [this](HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2, MRESULT *r) {
      if (msg == WM_HITTEST) {
        asked.push_back({hwnd, msg, mp1, mp2});
        SHORT answer = hwnd == label   ? labelAnswer
                       : hwnd == lower ? lowerAnswer
                       : hwnd == top   ? topAnswer
                                       : 0;
        if (answer == 0) return false;
        *r = MRFROMSHORT(static_cast<USHORT>(answer));
        return true;
      }
      if (msg == WM_BUTTON2DOWN && hwnd == top) return TrackOnButton2(hwnd, msg, mp1, mp2, r);
      return false;
    };
    Log().clear();
  }
  HWND lower = NULLHANDLE, label = NULLHANDLE;
  SHORT labelAnswer = 0, lowerAnswer = 0, topAnswer = 0;
  MessageLog asked;
};

constexpr SHORT kAsDefault = 0, kOwnCode = 7;

TEST_F(HitTesting, TheAnswersDecideWhichWindowTakesAClick) {
  struct Case {
    SHORT label, lower, top;
    bool labelDisabled;
    int target;  // 0 label, 1 lower, 2 top, -1 dropped
    SHORT code;  // the low word of mp2
    int bells;
  } cases[] = {
      {kAsDefault, kAsDefault, kAsDefault, false, 0, HT_NORMAL, 0},
      {kOwnCode, kAsDefault, kAsDefault, false, 0, kOwnCode, 0},
      {HT_TRANSPARENT, kAsDefault, kAsDefault, false, 1, HT_NORMAL, 0},
      {HT_TRANSPARENT, HT_TRANSPARENT, kAsDefault, false, 2, HT_NORMAL, 0},
      {HT_TRANSPARENT, HT_TRANSPARENT, HT_TRANSPARENT, false, -1, 0, 0},
      {HT_DISCARD, kAsDefault, kAsDefault, false, -1, 0, 0},
      {HT_ERROR, kAsDefault, kAsDefault, false, -1, 0, 1},
      {kAsDefault, kAsDefault, kAsDefault, true, -1, 0, 1},  // disabled: HT_ERROR
      {HT_TRANSPARENT, HT_ERROR, kAsDefault, false, -1, 0, 1},
  };
  HWND windows[] = {label, lower, top};
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case &c = cases[i];
    labelAnswer = c.label;
    lowerAnswer = c.lower;
    topAnswer = c.top;
    WinEnableWindow(label, !c.labelDisabled);
    headless::ResetRecords();
    Log().clear();
    asked.clear();
    // Each case a few pels from the last, so that two cases make no double click.
    LONG x = i % 2 == 0 ? 4 : 14;
    pmtest::Click(label, x, 3);
    pmtest::PumpMessages(hab);
    if (c.target < 0) {
      EXPECT_TRUE(MatchesSequence(MouseLog(), {})) << "case " << i;
    } else {
      HWND target = windows[c.target];
      EXPECT_TRUE(MatchesSequence(
          MouseLog(),
          {{target, WM_BUTTON1DOWN, kWindow | kMp2Low, MPVOID, MPFROMSHORT(c.code)}, {target, WM_BUTTON1UP}}))
          << "case " << i;
    }
    EXPECT_EQ(headless::BellCount(), c.bells) << "case " << i;
    // The label is asked first, with the point in its own coordinates.
    ASSERT_FALSE(asked.empty()) << "case " << i;
    EXPECT_TRUE(pmtest::Fits(asked[0], {label, WM_HITTEST, kWindow | kMp1, MPFROM2SHORT(x, 3)}))
        << "case " << i << ": " << pmtest::Describe(asked[0]);
  }
}

TEST_F(HitTesting, AChildOfATransparentWindowIsAskedBeforeIt) {
  HWND inner = MakeWindow(hab, label, 2, 2, 10, 10);
  labelAnswer = HT_TRANSPARENT;
  pmtest::Click(inner, 1, 1);
  pmtest::PumpMessages(hab);
  ASSERT_GE(asked.size(), 1u);
  EXPECT_EQ(asked[0].hwnd, inner);
  ASSERT_FALSE(MouseLog().empty());
  EXPECT_EQ(MouseLog()[0].hwnd, inner);
  asked.clear();
  Log().clear();
  pmtest::Click(label, 30, 15);  // beside the inner window: the label passes it on
  pmtest::PumpMessages(hab);
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[1].hwnd, lower);
  EXPECT_EQ(MouseLog()[0].hwnd, lower);
}

TEST_F(HitTesting, PointerMovesAreHitTestedToo) {
  labelAnswer = HT_TRANSPARENT;
  int x, y;
  ScreenPoint(label, 5, 5, &x, &y);
  headless::InjectMotion(x, y);
  pmtest::PumpMessages(hab);
  EXPECT_TRUE(MatchesSequence(MouseLog(), {{lower, WM_MOUSEMOVE}}));
}

// The main window's drag: button 2 on a label that answers HT_TRANSPARENT reaches the
// window beneath, which uses the hit-test word as its WM_TRACKFRAME flags.
TEST_F(HitTesting, ButtonTwoOnATransparentLabelDragsTheWindowBeneath) {
  labelAnswer = HT_TRANSPARENT;
  lowerAnswer = HT_TRANSPARENT;
  pmtest::Drag(label, 5, 5, 30, 20, 2);
  pmtest::PumpMessages(hab);
  SWP swp;
  WinQueryWindowPos(top, &swp);
  EXPECT_EQ(swp.x, 130);
  EXPECT_EQ(swp.y, 80);
}

}  // namespace
