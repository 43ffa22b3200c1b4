// A dialog run by WinDlgBox while another thread posts to another window: the dialog's
// loop hands those messages to their window, in order, while the dialog runs.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "tests/support/message_log.h"
#include "tests/support/pm_dialog_fixture.h"

namespace {

using namespace dlgtest;

class DialogThreads : public DialogFixture {
 protected:
  void TearDown() override {
    pmtest::ResetLog();
    DialogFixture::TearDown();
  }
};

TEST_F(DialogThreads, PostsToAnotherWindowAreHandledWhileADialogRuns) {
  constexpr int kPosts = 500;
  HWND main = pmtest::MakeWindow(hab, HWND_DESKTOP, 400, 300, 100, 80);
  std::atomic<HWND> dialog{NULLHANDLE};
  std::thread poster;
  DialogHandler() = [&](HWND hwnd, ULONG msg, MPARAM, MPARAM, MRESULT *) {
    if (msg != WM_INITDLG) return false;
    dialog = hwnd;
    poster = std::thread([main] {
      for (int i = 0; i < kPosts; ++i) WinPostMsg(main, WM_USER + 1, MPFROMLONG(i), MPVOID);
    });
    return false;
  };
  int handled = 0, outOfOrder = 0;
  pmtest::Handler() = [&](HWND hwnd, ULONG msg, MPARAM mp1, MPARAM, MRESULT *) {
    if (hwnd != main || msg != WM_USER + 1) return false;
    if (static_cast<int>(LONGFROMMP(mp1)) != handled) ++outOfOrder;
    if (++handled == kPosts) WinDismissDlg(dialog, 77);
    return true;
  };
  // Should the loop lose the posts, the watchdog ends it with WM_QUIT and the test fails
  // instead of hanging.
  std::mutex m;
  std::condition_variable cv;
  bool finished = false;
  std::thread watchdog([&] {
    std::unique_lock<std::mutex> lock(m);
    if (!cv.wait_for(lock, std::chrono::seconds(30), [&] { return finished; }))
      WinPostMsg(dialog.load(), WM_QUIT, MPVOID, MPVOID);
  });
  ULONG result = WinDlgBox(HWND_DESKTOP, HWND_DESKTOP, TestDlgProc, kModule, kNavigation, nullptr);
  {
    std::lock_guard<std::mutex> lock(m);
    finished = true;
  }
  cv.notify_all();
  watchdog.join();
  if (poster.joinable()) poster.join();
  EXPECT_EQ(result, 77u);
  EXPECT_EQ(handled, kPosts);
  EXPECT_EQ(outOfOrder, 0);
}

}  // namespace
