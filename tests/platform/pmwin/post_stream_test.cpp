// When the main thread takes posts as a stream (looking again shortly, woken by no one)
// and when it waits to be woken: decided by the time of the last post alone.
#include <gtest/gtest.h>

#include <vector>

#include "pmwin/post_queue.h"

namespace {

using os2win::PostQueue;

// Counts the wake-ups a post asks of the driver.
class CountingDriver : public os2drv::Driver {
 public:
  void Wake() override { ++wakes; }
  int wakes = 0;
};

QMSG PostAt(ULONG time) { return QMSG{NULLHANDLE, WM_USER, MPVOID, MPVOID, time, {}, 0}; }

struct StreamCase {
  const char *what;
  std::vector<ULONG> posts;  // times of the posts, in order
  ULONG now;
  bool streaming;
};

const StreamCase kCases[] = {
    {"nothing posted yet", {}, 5000, false},
    {"a post just now", {5000}, 5000, true},
    {"the last post just under the stream's span ago", {5000}, 5000 + PostQueue::kStreamMs - 1, true},
    {"the last post the whole span ago", {5000}, 5000 + PostQueue::kStreamMs, false},
    {"an old post, then a recent one", {1000, 4999}, 5000, true},
    {"across the wrap-around of the millisecond clock", {0xFFFFFFFFu}, 1, true},
    {"long after, across the wrap-around", {0xFFFFFFF0u}, 100, false},
};

TEST(PostStream, TheLastPostsTimeDecides) {
  for (const StreamCase &c : kCases) {
    SCOPED_TRACE(c.what);
    CountingDriver driver;
    PostQueue queue;
    queue.Open(&driver);
    for (ULONG time : c.posts) ASSERT_TRUE(queue.Post(PostAt(time)));
    QMSG taken;
    while (queue.Take(&taken, true, [](const QMSG &) { return true; })) {
    }
    EXPECT_EQ(queue.Streaming(c.now), c.streaming);
    queue.Close();
  }
}

// A new session starts quiet: a stream of the last one does not carry over.
TEST(PostStream, ClosingTheQueueEndsTheStream) {
  CountingDriver driver;
  PostQueue queue;
  queue.Open(&driver);
  ASSERT_TRUE(queue.Post(PostAt(100)));
  queue.Close();
  queue.Open(&driver);
  EXPECT_FALSE(queue.Streaming(100));
}

// Out of a stream the main thread waits on the driver, and the next post wakes it once.
TEST(PostStream, APostWakesAWaitingMainThreadOnce) {
  CountingDriver driver;
  PostQueue queue;
  queue.Open(&driver);
  ASSERT_TRUE(queue.BeginWait());
  ASSERT_TRUE(queue.Post(PostAt(100)));
  ASSERT_TRUE(queue.Post(PostAt(100)));
  EXPECT_EQ(driver.wakes, 1);
  queue.EndWait();
  EXPECT_FALSE(queue.BeginWait()) << "two messages wait to be taken";
  queue.Close();
}

}  // namespace
