// Jobs open, use and close drives on threads of their own.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "drive_calls.h"
#include "tests/support/drive_fixture.h"

using namespace drive_calls;

TEST(DriveThreads, OfThreadsOpeningOneDriveAtOnceExactlyOneGetsIt) {
  zarvix_test::TempDrives drives;
  drives.InsertFormatted('A', 1440);
  for (int round = 0; round < 20; ++round) {
    std::atomic<int> opened{0}, refused{0};
    // The vector has its full size before the threads start and each thread writes only its own
    // element, so the handles need no lock; the shared counters are atomic.
    std::vector<HFILE> handles(4);
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i)
      threads.emplace_back([&, i] {
        APIRET rc = Open("A:", &handles[i]);
        (rc == NO_ERROR ? opened : refused)++;
        if (rc != NO_ERROR) handles[i] = 0;
      });
    // The winner's handle is closed only after every thread has finished. Closed earlier, it could
    // let a late thread in and make two successes in one round.
    for (std::thread &t : threads) t.join();
    EXPECT_EQ(opened.load(), 1);
    EXPECT_EQ(refused.load(), 3);
    for (HFILE h : handles)
      if (h) DosClose(h);
  }
}

TEST(DriveThreads, ACopyFromAToBWhileAnotherThreadReadsA) {
  zarvix_test::TempDrives drives;
  std::vector<std::uint8_t> image = drives.InsertFormatted('A', 720);
  drives.InsertBytes('B', {});
  HFILE a = 0, b = 0;
  ASSERT_EQ(Open("A:", &a), NO_ERROR);
  ASSERT_EQ(Open("B:", &b), NO_ERROR);
  // Track t is cylinder t / 2, head t % 2, at byte t * 4608 (9 sectors of 512): track 5 is
  // cylinder 2, head 1, at 23040. The writer takes its data from image, not from copy, so the
  // threads share no buffer that changes.
  std::thread writer([&] {
    for (unsigned t = 0; t < 160; ++t) {
      ASSERT_EQ(FormatAt(b, t / 2, t % 2, 9, 512), NO_ERROR);
      ASSERT_EQ(TrackAt(b, DSK_WRITETRACK, t / 2, t % 2, 9, 512, image.data() + t * 4608), NO_ERROR);
    }
  });
  std::vector<std::uint8_t> copy(image.size());
  for (unsigned t = 0; t < 160; ++t)
    ASSERT_EQ(TrackAt(a, DSK_READTRACK, t / 2, t % 2, 9, 512, copy.data() + t * 4608), NO_ERROR);
  writer.join();
  DosClose(a);
  DosClose(b);
  EXPECT_EQ(copy, image);
  EXPECT_EQ(drives.Contents('B'), image);
}
