// Wake-ups from other threads end the main thread's wait at once, whether they come before
// or during it, and leave nothing behind.
#include "x11_fixture.h"

#include <atomic>
#include <thread>

namespace {

using os2drv::Event;
using os2drv::EventKind;

class X11WakeTest : public x11test::XServerTest {};

TEST_F(X11WakeTest, WakeFromAnotherThreadEndsTheWait) {
  auto driver = os2drv::CreateX11Driver();
  ASSERT_TRUE(driver->Open());
  for (int round = 0; round < 100; ++round) {
    std::atomic<bool> waiting{false};
    std::thread waker([&] {
      while (!waiting.load()) std::this_thread::yield();
      driver->Wake();
    });
    waiting.store(true);
    Event event;
    ASSERT_TRUE(driver->WaitEvent(&event, x11test::kEventWaitMs)) << "round " << round;
    EXPECT_EQ(event.kind, EventKind::Wake);
    waker.join();
  }
  Event event;
  EXPECT_FALSE(driver->WaitEvent(&event, 0));  // no wake-up left over
}

// A look without waiting (the main loop's, whenever it finds no message) answers a wake-up
// that came before it, once.
TEST_F(X11WakeTest, ALookAnswersAWakeFromAnotherThreadOnce) {
  auto driver = os2drv::CreateX11Driver();
  ASSERT_TRUE(driver->Open());
  for (int round = 0; round < 100; ++round) {
    std::thread waker([&] { driver->Wake(); });
    waker.join();
    Event event;
    ASSERT_TRUE(driver->WaitEvent(&event, 0)) << "round " << round;
    EXPECT_EQ(event.kind, EventKind::Wake);
    EXPECT_FALSE(driver->WaitEvent(&event, 0)) << "round " << round;
  }
}

TEST_F(X11WakeTest, ManyWakesWhileBlockedCoalesce) {
  auto driver = os2drv::CreateX11Driver();
  ASSERT_TRUE(driver->Open());
  std::vector<std::thread> wakers;
  for (int t = 0; t < 4; ++t) {
    wakers.emplace_back([&] {
      for (int i = 0; i < 10000; ++i) driver->Wake();  // more than a pipe holds: never blocks
    });
  }
  for (auto &waker : wakers) waker.join();
  Event event;
  ASSERT_TRUE(driver->WaitEvent(&event, x11test::kEventWaitMs));
  EXPECT_EQ(event.kind, EventKind::Wake);
  EXPECT_FALSE(driver->WaitEvent(&event, 0));
}

}  // namespace
