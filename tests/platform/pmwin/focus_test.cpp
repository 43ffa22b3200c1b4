// The active window and the focus as the window manager moves them: its focus events
// (Alt+Tab, a click on another program) bring PM's WM_ACTIVATE and WM_SETFOCUS, and each
// top-level window gets back the focus window it had.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "tests/support/message_log.h"
#include "tests/support/pm_fixture.h"

#include "pmwin/window_record.h"

namespace {

namespace headless = os2drv::headless;
using pmtest::Expected;
using pmtest::Log;
using pmtest::MakeWindow;
using pmtest::MatchesSequence;
using pmtest::MessageLog;

// The rows of the activation and focus changes: WM_ACTIVATE with its flag, WM_SETFOCUS
// with its flag and the window on the other side of the change.
Expected Activate(HWND hwnd, bool gained) {
  return {hwnd, WM_ACTIVATE, pmtest::kWindow | pmtest::kMp1Low, MPFROMSHORT(gained)};
}
Expected SetFocus(HWND hwnd, bool gained, HWND other) {
  return {hwnd, WM_SETFOCUS, pmtest::kWindow | pmtest::kMp1 | pmtest::kMp2Low, MPFROMHWND(other),
          MPFROMSHORT(gained)};
}

class Focus : public pmtest::LogFixture {
 protected:
  void SetUp() override {
    LogFixture::SetUp();
    main = MakeWindow(hab, HWND_DESKTOP, 10, 10, 200, 100);
    button = MakeWindow(hab, main, 10, 10, 40, 20);
    dialog = MakeWindow(hab, HWND_DESKTOP, 300, 10, 200, 100);
    first = MakeWindow(hab, dialog, 10, 10, 40, 20);
    second = MakeWindow(hab, dialog, 60, 10, 40, 20);
    WinSetFocus(HWND_DESKTOP, second);
    WinSetFocus(HWND_DESKTOP, button);  // main active, with the focus on its button
    pmtest::PumpMessages(hab);
    Log().clear();
  }
  static os2drv::SurfaceId SurfaceOf(HWND hwnd) {
    os2win::Window *w = os2win::Find(hwnd);
    return w != nullptr ? w->surface : 0;
  }
  MessageLog Changes() {
    return pmtest::Select(
        Log(), [](const pmtest::Message &m) { return m.msg == WM_ACTIVATE || m.msg == WM_SETFOCUS; });
  }
  HWND main = NULLHANDLE, button = NULLHANDLE, dialog = NULLHANDLE, first = NULLHANDLE, second = NULLHANDLE;
};

struct Step {
  const char *what;
  std::function<void()> act;
  std::vector<Expected> expected;
  HWND focusAfter;
};

void RunSteps(const std::vector<Step> &steps, HAB hab, const std::function<MessageLog()> &changes) {
  for (const Step &step : steps) {
    Log().clear();
    step.act();
    pmtest::PumpMessages(hab);
    EXPECT_TRUE(MatchesSequence(changes(), step.expected)) << step.what;
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), step.focusAfter) << step.what;
  }
}

TEST_F(Focus, TheWindowManagersFocusChangesBringPmsActivationAndFocus) {
  auto in = [](HWND w) { return [w] { headless::InjectFocus(SurfaceOf(w), true); }; };
  auto out = [](HWND w) { return [w] { headless::InjectFocus(SurfaceOf(w), false); }; };
  std::vector<Step> steps = {
      {"another program activated",
       out(main),
       {Activate(main, false), SetFocus(button, false, NULLHANDLE)},
       NULLHANDLE},
      {"a second loss changes nothing", out(main), {}, NULLHANDLE},
      {"back by Alt+Tab: the button has the focus again",
       in(main),
       {Activate(main, true), SetFocus(button, true, NULLHANDLE)},
       button},
      {"focus it already has changes nothing", in(main), {}, button},
      {"a loss on a window that is not active is stale", out(dialog), {}, button},
      {"from one of ours to another: out and in come together",
       [&] {
         headless::InjectFocus(SurfaceOf(main), false);
         headless::InjectFocus(SurfaceOf(dialog), true);
       },
       {Activate(main, false), Activate(dialog, true), SetFocus(button, false, second),
        SetFocus(second, true, button)},
       second},
      {"and back",
       [&] {
         headless::InjectFocus(SurfaceOf(dialog), false);
         headless::InjectFocus(SurfaceOf(main), true);
       },
       {Activate(dialog, false), Activate(main, true), SetFocus(second, false, button),
        SetFocus(button, true, second)},
       button},
  };
  RunSteps(steps, hab, [this] { return Changes(); });
}

TEST_F(Focus, AWindowWhoseSavedFocusIsGoneTakesTheFocusItself) {
  headless::InjectFocus(SurfaceOf(dialog), true);
  pmtest::PumpMessages(hab);
  ASSERT_EQ(WinQueryFocus(HWND_DESKTOP), second);
  WinSetFocus(HWND_DESKTOP, button);
  WinDestroyWindow(second);
  Log().clear();
  headless::InjectFocus(SurfaceOf(dialog), true);
  pmtest::PumpMessages(hab);
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), dialog);
  // Within our own windows too, activation gives back the saved focus.
  WinSetFocus(HWND_DESKTOP, first);
  WinSetWindowPos(main, HWND_TOP, 0, 0, 0, 0, SWP_ACTIVATE);
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), button);
  WinSetWindowPos(dialog, HWND_TOP, 0, 0, 0, 0, SWP_ACTIVATE);
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), first);
}

TEST_F(Focus, FocusOnAWindowDisabledByAModalWindowActivatesThatWindow) {
  HWND box = WinCreateWindow(HWND_DESKTOP, pmtest::kLogClass, "", WS_VISIBLE, 50, 50, 80, 40, main, HWND_TOP,
                             0, nullptr, nullptr);
  WinEnableWindow(main, FALSE);
  WinSetFocus(HWND_DESKTOP, box);
  headless::InjectFocus(SurfaceOf(box), false);  // to another program
  pmtest::PumpMessages(hab);
  ASSERT_EQ(WinQueryFocus(HWND_DESKTOP), NULLHANDLE);
  Log().clear();
  headless::InjectFocus(SurfaceOf(main), true);  // the window manager picks the owner
  pmtest::PumpMessages(hab);
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), box);
  EXPECT_TRUE(MatchesSequence(Changes(), {Activate(box, true), SetFocus(box, true, NULLHANDLE)}));
}

}  // namespace

namespace {

// Hidden while active, a window hands the activation on as a dismissed dialog does: to its
// owner, else to the front window of the others; its keys go with it.
TEST_F(Focus, HidingTheActiveWindowPassesTheActivationOn) {
  RunSteps({{"the main window hidden: the dialog, the front one of the others, is active",
             [this] { WinShowWindow(main, FALSE); },
             {Activate(main, false), Activate(dialog, true), SetFocus(button, false, second),
              SetFocus(second, true, button)},
             second}},
           hab, [this] { return Changes(); });
  Log().clear();
  headless::InjectKey(os2drv::Key::Other, 'x');
  pmtest::PumpMessages(hab);
  EXPECT_EQ(pmtest::Messages(second, WM_CHAR, WM_CHAR).size(), 2u) << "its press and release";
  EXPECT_TRUE(pmtest::Messages(button, WM_CHAR, WM_CHAR).empty()) << "a hidden window takes no keys";
}

TEST_F(Focus, KeysGoToPmsFocusWhicheverSurfaceTheDisplayGaveThemTo) {
  auto keyTargets = [&](os2drv::SurfaceId surface) {
    Log().clear();
    headless::InjectKey(os2drv::Key::Other, 'k', 0, surface);
    pmtest::PumpMessages(hab);
    std::vector<HWND> targets;
    for (const pmtest::Message &l : Log())
      if (l.msg == WM_CHAR && !(SHORT1FROMMP(l.mp1) & KC_KEYUP)) targets.push_back(l.hwnd);
    return targets;
  };
  WinSetFocus(HWND_DESKTOP, first);  // activated by PM; the display still types into main
  std::vector<HWND> targets = keyTargets(SurfaceOf(main));
  ASSERT_FALSE(targets.empty());
  EXPECT_EQ(targets[0], first);  // (then up to its owner, by WinDefWindowProc)
  headless::InjectFocus(SurfaceOf(dialog), false);
  pmtest::PumpMessages(hab);
  ASSERT_EQ(WinQueryFocus(HWND_DESKTOP), NULLHANDLE);
  targets = keyTargets(SurfaceOf(main));  // no focus window: the surface's own window
  ASSERT_FALSE(targets.empty());
  EXPECT_EQ(targets[0], main);
}

}  // namespace
