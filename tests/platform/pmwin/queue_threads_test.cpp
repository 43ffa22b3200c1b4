// Posts from other threads: each poster's order is kept, and a post wakes a main thread
// that is waiting for messages.
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "tests/support/message_log.h"
#include "tests/support/pm_fixture.h"

namespace {

using pmtest::MakeWindow;

class PostThreads : public pmtest::LogFixture {};

TEST_F(PostThreads, EachPostersOrderIsKept) {
  constexpr int kThreads = 4, kPosts = 2000;
  HWND w = MakeWindow(hab, HWND_DESKTOP, 0, 0, 10, 10, 0, 0);
  std::vector<std::thread> posters;
  std::atomic<int> failed{0};
  for (int t = 0; t < kThreads; ++t)
    posters.emplace_back([&, t] {
      for (int i = 0; i < kPosts; ++i)
        if (!WinPostMsg(w, WM_USER + t, MPFROMLONG(i), MPVOID)) ++failed;
    });
  std::vector<int> next(kThreads, 0);
  QMSG q;
  for (int received = 0; received < kThreads * kPosts; ++received) {
    ASSERT_TRUE(WinGetMsg(hab, &q, NULLHANDLE, 0, 0));
    int t = static_cast<int>(q.msg - WM_USER);
    ASSERT_GE(t, 0);
    ASSERT_LT(t, kThreads);
    ASSERT_EQ(static_cast<int>(LONGFROMMP(q.mp1)), next[t]) << "poster " << t;
    ++next[t];
  }
  for (std::thread &p : posters) p.join();
  EXPECT_EQ(failed.load(), 0);
}

// A thread without a queue of its own cannot post to no window: such a message (WM_QUIT
// above all) would land in the main thread's queue.
TEST_F(PostThreads, AnotherThreadsPostToNoWindowIsRefused) {
  HWND w = MakeWindow(hab, HWND_DESKTOP, 0, 0, 10, 10, 0, 0);
  BOOL toNone = TRUE, toQuit = TRUE, toWindow = FALSE;
  std::thread poster([&] {
    toNone = WinPostMsg(NULLHANDLE, WM_USER, MPVOID, MPVOID);
    toQuit = WinPostMsg(NULLHANDLE, WM_QUIT, MPVOID, MPVOID);
    toWindow = WinPostMsg(w, WM_USER + 1, MPVOID, MPVOID);
  });
  poster.join();
  EXPECT_FALSE(toNone);
  EXPECT_FALSE(toQuit);
  EXPECT_TRUE(toWindow);
  EXPECT_TRUE(WinPostMsg(NULLHANDLE, WM_USER + 2, MPVOID, MPVOID));  // the main thread may
  QMSG q;
  ASSERT_TRUE(WinGetMsg(hab, &q, NULLHANDLE, 0, 0));
  EXPECT_EQ(q.hwnd, w);
  EXPECT_EQ(q.msg, WM_USER + 1);
  ASSERT_TRUE(WinGetMsg(hab, &q, NULLHANDLE, 0, 0));
  EXPECT_EQ(q.hwnd, NULLHANDLE);
  EXPECT_EQ(q.msg, WM_USER + 2);
  EXPECT_FALSE(WinPeekMsg(hab, &q, NULLHANDLE, 0, 0, PM_REMOVE));
}

// A waiting WinGetMsg returns as soon as another thread posts. A lost wake-up would leave
// it waiting for ever; the watchdog then ends the wait, and the test fails instead of
// hanging. It both posts a message the filter accepts (a key press alone would not end a
// wait filtered to WM_USER) and presses a key (which ends the driver's wait even if a
// post's wake-up is lost).
TEST_F(PostThreads, APostWakesTheWaitingMainThread) {
  HWND w = MakeWindow(hab, HWND_DESKTOP, 0, 0, 10, 10, 0, WS_VISIBLE);
  for (int round = 0; round < 50; ++round) {
    std::mutex m;
    std::condition_variable cv;
    bool received = false;
    std::atomic<bool> watchdogFired{false};
    std::thread poster([&] { WinPostMsg(w, WM_USER, MPFROMLONG(round), MPVOID); });
    std::thread watchdog([&] {
      std::unique_lock<std::mutex> lock(m);
      if (!cv.wait_for(lock, std::chrono::seconds(20), [&] { return received; })) {
        watchdogFired = true;
        WinPostMsg(w, WM_USER, MPFROMLONG(-1), MPVOID);
        os2drv::headless::InjectKey(os2drv::Key::Other, 'x');
      }
    });
    QMSG q;
    bool got = WinGetMsg(hab, &q, NULLHANDLE, WM_USER, WM_USER);
    {
      std::lock_guard<std::mutex> lock(m);
      received = true;
    }
    cv.notify_all();
    poster.join();
    watchdog.join();
    ASSERT_FALSE(watchdogFired.load()) << "round " << round;
    ASSERT_TRUE(got);
    EXPECT_EQ(static_cast<int>(LONGFROMMP(q.mp1)), round);
  }
}

}  // namespace
