// The options button: its still picture, the frames it steps through with each progress
// report of a read, and the restart after a read completes.
#include <gtest/gtest.h>

#include "engine/jobs.h"
#include "shell/bitmap_buttons.h"
#include "shell/main_window.h"
#include "tests/support/shell_fixture.h"

namespace shelltest {
namespace {

class Animation : public ShellFixture {
 protected:
  ULONG Shown() {
    pmtest::PumpMessages(hab);
    return ShownBitmap(Control(ID_OPTIONS), true, {510, 511, 512, 513, 514, 515});
  }
  // What a reading worker in slot 0 leaves for its progress message.
  void Progress() {
    JobTable[0].state = JOB_READING;
    JobTable[0].drive = 'A';
    WorkerSlots[0].jobIndex = 0;
    WinSendMsg(hwndMain, WM_JOB_PROGRESS, MPFROMLONG(0), 0);
  }
  void ReadDone() {
    JobTable[0].progress = 100;
    WinSendMsg(hwndMain, WM_READ_DONE, MPFROMLONG(0), 0);  // no thread: the release is quick
  }
};

TEST_F(Animation, FramesStepOnePerProgressAndStartAgainAfterARead) {
  Start();
  EXPECT_EQ(Shown(), 511u) << "the still picture before any read";
  readAnimating = 1;  // as Read sets it
  const ULONG frames[] = {511, 512, 513, 514, 515, 510, 511, 512};
  for (ULONG frame : frames) {
    Progress();
    EXPECT_EQ(Shown(), frame);
    EXPECT_EQ(animationFrame, (LONG)(frame - 510));
  }
  // The read completes in the middle of the cycle.
  ReadDone();
  EXPECT_EQ(readAnimating, 0);
  EXPECT_EQ(animationFrame, 0);
  WinInvalidateRect(Control(ID_OPTIONS), nullptr, FALSE);
  EXPECT_EQ(Shown(), 511u);
  Progress();  // a write's progress repaints it too: still the still picture
  EXPECT_EQ(Shown(), 511u);
  readAnimating = 1;
  Progress();
  EXPECT_EQ(Shown(), 511u) << "the next read starts at frame 1";
  Progress();
  EXPECT_EQ(Shown(), 512u);
}

TEST_F(Animation, AReadWhoseWorkerCannotStartDoesNotAnimate) {
  Start();
  // Every slot held by a job of another record.
  for (ULONG slot = 0; slot < SLOT_COUNT; slot++) {
    WorkerSlots[slot].threadId = 9000 + slot;
    WorkerSlots[slot].jobIndex = 5;
  }
  WinSendMsg(hwndMain, WM_COMMAND, MPFROMSHORT(ID_READ), MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE));
  std::vector<os2drv::headless::Box> boxes = os2drv::headless::Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Out of program thread resources.");
  EXPECT_EQ(readAnimating, 0);
  for (WorkerSlot &slot : WorkerSlots) slot = WorkerSlot{0, NO_JOB, 0, 0};
}

}  // namespace
}  // namespace shelltest
