// The main thread's queue: posting, retrieval order and filters, sending, WM_QUIT and the
// modal loop.
#include <gtest/gtest.h>

#include "tests/support/message_log.h"
#include "tests/support/pm_fixture.h"

#include "pmwin/message_loop.h"

namespace {

using pmtest::Log;
using pmtest::MakeWindow;
using pmtest::Messages;

// Exercises the main thread's message queue through the PM calls and checks both what they return
// and what reaches the logging window procedure. Most tests post to windows and take messages back
// with WinGetMsg, which waits, or WinPeekMsg, which does not, so a closing peek can prove the
// queue empty. The modal loop is run on the same queue. The session tests use no fixture; they
// start and stop PM themselves and steer it through environment variables.
class Queue : public pmtest::LogFixture {};

TEST_F(Queue, PostedMessagesArriveInOrderWithTheirParameters) {
  HWND w = MakeWindow(hab, HWND_DESKTOP, 0, 0, 10, 10, 0, 0);
  for (ULONG i = 0; i < 5; ++i) ASSERT_TRUE(WinPostMsg(w, WM_USER + i, MPFROMLONG(i), MPFROMLONG(100 + i)));
  QMSG q;
  for (ULONG i = 0; i < 5; ++i) {
    ASSERT_TRUE(WinGetMsg(hab, &q, NULLHANDLE, 0, 0));
    EXPECT_EQ(q.hwnd, w);
    EXPECT_EQ(q.msg, WM_USER + i);
    EXPECT_EQ(LONGFROMMP(q.mp1), i);
    EXPECT_EQ(LONGFROMMP(q.mp2), 100 + i);
  }
  EXPECT_FALSE(WinPeekMsg(hab, &q, NULLHANDLE, 0, 0, PM_REMOVE));
}

TEST_F(Queue, DispatchCallsTheWindowProcedureWithTheMessage) {
  HWND w = MakeWindow(hab, HWND_DESKTOP, 0, 0, 10, 10, 0, 0);
  // Returning true marks the message as handled, with its result in *r; other messages fall
  // through by returning false.
  pmtest::Handler() = [](HWND, ULONG msg, MPARAM mp1, MPARAM, MRESULT *r) {
    if (msg != WM_USER) return false;
    *r = MRFROMLONG(LONGFROMMP(mp1) * 2);
    return true;
  };
  WinPostMsg(w, WM_USER, MPFROMLONG(21), MPVOID);
  QMSG q;
  ASSERT_TRUE(WinGetMsg(hab, &q, NULLHANDLE, 0, 0));
  // The procedure's result must come back through both routes: 21 gives 42 when dispatched, and 5
  // gives 10 when sent.
  EXPECT_EQ(LONGFROMMR(WinDispatchMsg(hab, &q)), 42u);
  EXPECT_EQ(LONGFROMMR(WinSendMsg(w, WM_USER, MPFROMLONG(5), MPVOID)), 10u);
}

TEST_F(Queue, SendCallsTheProcedureBeforeReturningAndQueuesNothing) {
  HWND w = MakeWindow(hab, HWND_DESKTOP, 0, 0, 10, 10, 0, 0);
  Log().clear();
  WinSendMsg(w, WM_USER + 7, MPVOID, MPVOID);
  // The range starts at WM_USER, so system messages that the window may get do not disturb the
  // comparison.
  EXPECT_EQ(Messages(w, WM_USER, WM_USER + 100), std::vector<ULONG>{WM_USER + 7});
  QMSG q;
  EXPECT_FALSE(WinPeekMsg(hab, &q, NULLHANDLE, 0, 0, PM_REMOVE));
}

TEST_F(Queue, PeekWithoutRemoveLeavesTheMessage) {
  HWND w = MakeWindow(hab, HWND_DESKTOP, 0, 0, 10, 10, 0, 0);
  WinPostMsg(w, WM_USER, MPVOID, MPVOID);
  QMSG q;
  // PM_NOREMOVE must leave the message queued: the next peek takes it, and the one after that
  // finds nothing.
  ASSERT_TRUE(WinPeekMsg(hab, &q, NULLHANDLE, 0, 0, PM_NOREMOVE));
  ASSERT_TRUE(WinPeekMsg(hab, &q, NULLHANDLE, 0, 0, PM_REMOVE));
  EXPECT_EQ(q.msg, WM_USER);
  EXPECT_FALSE(WinPeekMsg(hab, &q, NULLHANDLE, 0, 0, PM_REMOVE));
}

TEST_F(Queue, FiltersTakeTheFirstMatchingMessageAndLeaveTheRest) {
  HWND a = MakeWindow(hab, HWND_DESKTOP, 0, 0, 10, 10, 0, 0);
  HWND b = MakeWindow(hab, HWND_DESKTOP, 0, 0, 10, 10, 0, 0);
  WinPostMsg(a, WM_USER + 1, MPVOID, MPVOID);
  WinPostMsg(b, WM_USER + 2, MPVOID, MPVOID);
  WinPostMsg(a, WM_USER + 3, MPVOID, MPVOID);
  QMSG q;
  // Filtering by window b skips the older message for a and takes the second. The filter by number
  // then takes the third, and the unfiltered call gets the first, still in place.
  ASSERT_TRUE(WinPeekMsg(hab, &q, b, 0, 0, PM_REMOVE));
  EXPECT_EQ(q.msg, WM_USER + 2);
  ASSERT_TRUE(WinPeekMsg(hab, &q, NULLHANDLE, WM_USER + 3, WM_USER + 3, PM_REMOVE));
  EXPECT_EQ(q.msg, WM_USER + 3);
  ASSERT_TRUE(WinGetMsg(hab, &q, NULLHANDLE, 0, 0));
  EXPECT_EQ(q.msg, WM_USER + 1);
}

// A loop filtered to one window (a dialog's) sees its paint even when a window earlier in
// the painting order needs one too.
TEST_F(Queue, AFilterToOneWindowFindsItsPaintBehindAnothersPaint) {
  HWND dialog = MakeWindow(hab, HWND_DESKTOP, 20, 0, 30, 30);
  HWND control = MakeWindow(hab, dialog, 5, 5, 10, 10);
  HWND first = MakeWindow(hab, HWND_DESKTOP, 0, 0, 10, 10);  // in front: painted first
  // The new windows' own first paints are worked off here, so that below only the windows
  // invalidated by a case need painting.
  pmtest::PumpMessages(hab);
  struct Case {
    HWND invalid;  // besides first, which is always invalid
    HWND filter;
    ULONG msgFirst, msgLast;
    HWND expected;  // NULLHANDLE: no paint found
  } cases[] = {
      {dialog, dialog, 0, 0, dialog},
      {dialog, dialog, WM_PAINT, WM_PAINT, dialog},
      {control, dialog, 0, 0, control},  // a descendant of the filter
      {control, control, 0, 0, control},
      {dialog, control, 0, 0, NULLHANDLE},  // the filter's parent is not within it
      {dialog, dialog, WM_USER, WM_USER, NULLHANDLE},
      {dialog, NULLHANDLE, 0, 0, first},
  };
  for (const Case &c : cases) {
    WinInvalidateRect(first, nullptr, FALSE);
    WinInvalidateRect(c.invalid, nullptr, FALSE);
    QMSG q{};
    // Peeking without removal leaves the paint pending, and the pump at the end of the round
    // carries it out, so the next case starts with nothing invalid.
    BOOL found = WinPeekMsg(hab, &q, c.filter, c.msgFirst, c.msgLast, PM_NOREMOVE);
    EXPECT_EQ(found, c.expected != NULLHANDLE) << "filter " << c.filter << " invalid " << c.invalid;
    if (found) {
      EXPECT_EQ(q.msg, WM_PAINT);
      EXPECT_EQ(q.hwnd, c.expected);
    }
    pmtest::PumpMessages(hab);
  }
  // WinGetMsg filtered to the dialog returns its paint without waiting.
  WinInvalidateRect(first, nullptr, FALSE);
  WinInvalidateRect(dialog, nullptr, FALSE);
  QMSG q;
  // A search that stopped at the other window's paint would leave this call waiting, not failing.
  ASSERT_TRUE(WinGetMsg(hab, &q, dialog, 0, 0));
  EXPECT_EQ(q.hwnd, dialog);
  EXPECT_EQ(q.msg, WM_PAINT);
}

TEST_F(Queue, GetMsgReturnsFalseOnQuit) {
  WinPostMsg(NULLHANDLE, WM_QUIT, MPVOID, MPVOID);
  QMSG q;
  // FALSE is the signal for a message loop to stop, but the structure is still filled in with the
  // WM_QUIT.
  EXPECT_FALSE(WinGetMsg(hab, &q, NULLHANDLE, 0, 0));
  EXPECT_EQ(q.msg, static_cast<ULONG>(WM_QUIT));
}

TEST_F(Queue, PostToADestroyedWindowFailsAndItsQueuedMessagesGo) {
  HWND w = MakeWindow(hab, HWND_DESKTOP, 0, 0, 10, 10, 0, 0);
  HWND other = MakeWindow(hab, HWND_DESKTOP, 0, 0, 10, 10, 0, 0);
  WinPostMsg(w, WM_USER, MPVOID, MPVOID);
  ASSERT_TRUE(WinDestroyWindow(w));
  EXPECT_FALSE(WinPostMsg(w, WM_USER, MPVOID, MPVOID));
  // Posted as a marker: it is the first message found and the queue is empty after it, so the
  // destroyed window's message has gone.
  WinPostMsg(other, WM_USER + 1, MPVOID, MPVOID);
  QMSG q;
  ASSERT_TRUE(WinPeekMsg(hab, &q, NULLHANDLE, 0, 0, PM_REMOVE));
  EXPECT_EQ(q.hwnd, other);
  EXPECT_FALSE(WinPeekMsg(hab, &q, NULLHANDLE, 0, 0, PM_REMOVE));
}

TEST_F(Queue, PostsFailWithoutAQueueAndToHandlesThatNeverExisted) {
  EXPECT_FALSE(WinPostMsg(0x7777777, WM_USER, MPVOID, MPVOID));
  EXPECT_FALSE(WinPostMsg(HWND_DESKTOP, WM_USER, MPVOID, MPVOID));
  // A post to no window goes to the thread's own queue, so it has nowhere to go once that queue is
  // destroyed.
  WinDestroyMsgQueue(hmq);
  // Cleared so that the fixture no longer holds the handle of a destroyed queue.
  hmq = NULLHANDLE;
  EXPECT_FALSE(WinPostMsg(NULLHANDLE, WM_USER, MPVOID, MPVOID));
}

TEST_F(Queue, ModalLoopDispatchesUntilDoneAndEndsOnQuit) {
  HWND w = MakeWindow(hab, HWND_DESKTOP, 0, 0, 10, 10, 0, 0);
  bool done = false;
  pmtest::Handler() = [&](HWND, ULONG msg, MPARAM, MPARAM, MRESULT *) {
    if (msg == WM_USER + 2) done = true;
    return false;
  };
  for (ULONG i = 0; i < 4; ++i) WinPostMsg(w, WM_USER + i, MPVOID, MPVOID);
  // The condition turns true while the third of four messages is dispatched, and the loop ends
  // there with TRUE. The fourth, WM_USER + 3, stays queued for the next loop.
  EXPECT_TRUE(os2win::RunModalLoop([&] { return done; }, false));
  EXPECT_EQ(Messages(w, WM_USER, WM_USER + 10), (std::vector<ULONG>{WM_USER, WM_USER + 1, WM_USER + 2}));

  // WM_QUIT ends the loop; an inner loop posts it again for the one around it.
  WinPostMsg(NULLHANDLE, WM_QUIT, MPVOID, MPVOID);
  // The condition never holds, so only WM_QUIT can end this loop, and the result is FALSE. Passing
  // true makes it an inner loop, which is why the WinGetMsg below meets a WM_QUIT again.
  EXPECT_FALSE(os2win::RunModalLoop([] { return false; }, true));
  EXPECT_EQ(Messages(w, WM_USER + 3, WM_USER + 3), std::vector<ULONG>{WM_USER + 3});  // queued before it
  QMSG q;
  EXPECT_FALSE(WinGetMsg(hab, &q, NULLHANDLE, 0, 0));
}

TEST(Session, InitialiseFailsForAnUnknownDriverAndPmComesUpAgainAfterTerminate) {
  setenv("ZARVIX_DRIVER", "no-such-driver", 1);
  EXPECT_EQ(WinInitialize(0), NULLHANDLE);
  HAB hab;
  HMQ hmq;
  ASSERT_TRUE(pmtest::StartPm(&hab, &hmq));
  EXPECT_EQ(WinCreateMsgQueue(hab, 0), NULLHANDLE);  // one queue for the thread
  pmtest::StopPm(hab, hmq);
  // A second start in the same process must work, so stopping may leave nothing behind that blocks
  // it.
  ASSERT_TRUE(pmtest::StartPm(&hab, &hmq));
  EXPECT_EQ(WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN), 1024);
  EXPECT_EQ(WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN), 768);
  pmtest::StopPm(hab, hmq);
}

TEST(Session, TheHeadlessScreenSizeComesFromTheEnvironment) {
  setenv("ZARVIX_HEADLESS_SCREEN", "800x600", 1);
  HAB hab;
  HMQ hmq;
  ASSERT_TRUE(pmtest::StartPm(&hab, &hmq));
  EXPECT_EQ(WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN), 800);
  EXPECT_EQ(WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN), 600);
  pmtest::StopPm(hab, hmq);
  // A value that cannot be read as a size does not make the start fail; the default width of 1024
  // is used.
  setenv("ZARVIX_HEADLESS_SCREEN", "bad", 1);
  ASSERT_TRUE(pmtest::StartPm(&hab, &hmq));
  EXPECT_EQ(WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN), 1024);
  pmtest::StopPm(hab, hmq);
  // The environment belongs to the whole process, and other tests count on the default screen
  // size.
  unsetenv("ZARVIX_HEADLESS_SCREEN");
}

}  // namespace
