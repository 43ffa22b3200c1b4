// The message box as a dialog of the dialog manager: Escape's answer for each set of
// buttons, the title bar that shows whether the box is active and moves it, and keys held
// down from before the box that must not answer it.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include "tests/support/message_log.h"
#include "tests/support/pm_fixture.h"

namespace {

namespace headless = os2drv::headless;
using headless::Stroke;
using os2drv::Key;

class MessageBoxDialog : public pmtest::LogFixture {
 protected:
  void SetUp() override {
    LogFixture::SetUp();
    headless::SetAutoAnswer(false);
    // A window of the test in the screen's top left corner, where no box lies: a motion
    // over it comes after every input injected before, so its handler runs "then".
    helper = pmtest::MakeWindow(hab, HWND_DESKTOP, 0, 700, 40, 40, 0, WS_VISIBLE);
    pmtest::Handler() = [this](HWND hwnd, ULONG msg, MPARAM, MPARAM, MRESULT *) {
      if (hwnd == helper && msg == WM_MOUSEMOVE && then) {
        auto run = std::move(then);
        then = nullptr;
        run();
      }
      return false;
    };
  }
  void TearDown() override {
    headless::SetBoxHook(nullptr);
    LogFixture::TearDown();
  }
  // Runs fn on the main thread once the input injected so far has been handled.
  void Then(std::function<void()> fn) {
    then = std::move(fn);
    headless::InjectMotion(10 + moves++ % 5, 30);
  }
  // A box the test must answer, ended with MBID_ERROR (and the test failing) should the
  // box not end within seconds of its own.
  ULONG ShowBox(ULONG style) {
    std::mutex m;
    std::condition_variable cv;
    bool ended = false;
    std::thread watchdog([&] {
      std::unique_lock<std::mutex> lock(m);
      if (!cv.wait_for(lock, std::chrono::seconds(10), [&] { return ended; }))
        WinPostMsg(helper, WM_QUIT, MPVOID, MPVOID);
    });
    ULONG result = WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, "The drive is not ready.", "Caption", 0, style);
    {
      std::lock_guard<std::mutex> lock(m);
      ended = true;
    }
    cv.notify_one();
    watchdog.join();
    QMSG q;
    while (WinPeekMsg(hab, &q, NULLHANDLE, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
    return result;
  }
  HWND helper = NULLHANDLE;
  std::function<void()> then;
  int moves = 0;
};

TEST_F(MessageBoxDialog, EscapeAnswersCancelOrNoAndOkWhereOkIsTheOnlyButton) {
  struct Case {
    ULONG style;
    ULONG answer;
  } cases[] = {{MB_OK, MBID_OK}, {MB_OKCANCEL, MBID_CANCEL}, {MB_YESNO, MBID_NO}};
  for (const Case &c : cases) {
    headless::SetBoxHook([](const headless::Box &box) { headless::AnswerBox(box, Key::Escape); });
    EXPECT_EQ(ShowBox(c.style | MB_ICONEXCLAMATION), c.answer) << c.style;
  }
}

TEST_F(MessageBoxDialog, TheTitleShowsInactiveWhileAnotherWindowIsActiveAndTheBoxMovesByIt) {
  std::uint32_t activeTitle = 0, inactiveTitle = 0;
  headless::SurfaceState before{}, after{};
  headless::SetBoxHook([&](const headless::Box &box) {
    headless::QuerySurface(box.surface, &before);
    activeTitle = headless::ScreenPel(before.x + 3, before.y + 3);
    HWND frame = WinQueryWindow(WinQueryFocus(HWND_DESKTOP), QW_PARENT);
    // Another window takes the activation: the box's title greys out.
    WinSetFocus(HWND_DESKTOP, helper);
    Then([&, box, frame] {
      WinUpdateWindow(frame);
      headless::QuerySurface(box.surface, &after);
      inactiveTitle = headless::ScreenPel(after.x + 3, after.y + 3);
      // Dragged by its title bar, the box moves with the pointer.
      int x = before.x + before.width / 2, y = before.y + 8;
      headless::InjectButton(1, true, x, y);
      headless::InjectMotion(x + 20, y + 10);
      headless::InjectMotion(x + 40, y + 30);
      headless::InjectButton(1, false, x + 40, y + 30);
      Then([&, box] {
        headless::QuerySurface(box.surface, &after);
        headless::AnswerBox(box);
      });
    });
  });
  EXPECT_EQ(ShowBox(MB_OK), static_cast<ULONG>(MBID_OK));
  EXPECT_EQ(activeTitle, static_cast<std::uint32_t>(WinQuerySysColor(HWND_DESKTOP, SYSCLR_ACTIVETITLE, 0)));
  EXPECT_EQ(inactiveTitle,
            static_cast<std::uint32_t>(WinQuerySysColor(HWND_DESKTOP, SYSCLR_INACTIVETITLE, 0)));
  EXPECT_EQ(after.x, before.x + 40);
  EXPECT_EQ(after.y, before.y + 30);
}

// Enter pressed on a box whose release never reaches it (the box is gone by then): the
// display repeats the key that it thinks is still held down. The boxes after it stay up
// until a key is pressed on them.
TEST_F(MessageBoxDialog, AKeyHeldDownFromAnEarlierBoxAnswersNoLaterOne) {
  headless::SetBoxHook(
      [](const headless::Box &box) { headless::InjectKeyStroke(Key::Enter, Stroke::Press, box.surface); });
  EXPECT_EQ(ShowBox(MB_OK), static_cast<ULONG>(MBID_OK));
  for (ULONG style : {MB_OK, MB_OKCANCEL}) {
    bool stayedUp = false;
    headless::SetBoxHook([&](const headless::Box &box) {
      for (int i = 0; i < 3; ++i) headless::InjectKeyStroke(Key::Enter, Stroke::Repeat, box.surface);
      headless::InjectKeyStroke(Key::Escape, Stroke::Repeat, box.surface);
      Then([&, box] {
        headless::SurfaceState s;
        stayedUp = headless::QuerySurface(box.surface, &s) && s.visible;
        headless::InjectKeyStroke(Key::Enter, Stroke::Release, box.surface);
        headless::AnswerBox(box);  // a press of its own answers it
      });
    });
    EXPECT_EQ(ShowBox(style), static_cast<ULONG>(MBID_OK)) << style;
    EXPECT_TRUE(stayedUp) << style;
  }
}

}  // namespace
