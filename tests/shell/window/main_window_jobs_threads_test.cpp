// The main window's jobs, as a user starts them with its buttons: Read then Write copies
// the diskette, a failed read ends the animation, a write that fails while formatting
// leaves its red line, and the format option each write takes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display/display_state.h"
#include "engine/jobs.h"
#include "shell/bitmap_buttons.h"
#include "shell/main_window.h"
#include "tests/support/shell_fixture.h"

namespace shelltest {
namespace {

namespace headless = os2drv::headless;

class MainWindowJobs : public ShellFixture {
 protected:
  // Delivers the click and the command it makes, but no worker message: a job started by
  // the click may post its last message at once, and each test handles those itself.
  void ClickControl(ULONG id) {
    SWP swp = Position(Control(id));
    pmtest::Click(Control(id), swp.cx / 2, swp.cy / 2);
    QMSG qmsg;
    while (WinPeekMsg(hab, &qmsg, NULLHANDLE, 0, WM_USER - 1, PM_REMOVE)) WinDispatchMsg(hab, &qmsg);
  }
};

TEST_F(MainWindowJobs, ReadThenWriteThroughTheButtonsCopiesTheDiskette) {
  drives->InsertFormatted('A', 720);
  drives->InsertFormatted('B', 720);
  Start();
  ClickControl(ID_READ);
  EXPECT_EQ(readAnimating, 1);
  RunUntilJobsEnd();
  EXPECT_EQ(readAnimating, 0);
  EXPECT_EQ(animationFrame, 0);
  EXPECT_EQ(std::string(DisplayState.statusText).rfind("Done Reading : ", 0), 0u) << DisplayState.statusText;
  EXPECT_STREQ(DisplayState.percentText, "100");
  ClickControl(ID_TARGET_B);
  ClickControl(ID_WRITE);
  RunUntilJobsEnd();
  EXPECT_EQ(std::string(DisplayState.statusText).rfind("Done writing : ", 0), 0u) << DisplayState.statusText;
  EXPECT_EQ(drives->Contents('B'), drives->Contents('A'));
  EXPECT_TRUE(headless::Boxes().empty());
}

TEST_F(MainWindowJobs, AFailedReadEndsTheAnimation) {
  Start();  // drive A: is empty
  ClickControl(ID_READ);
  RunUntilJobsEnd();
  std::vector<headless::Box> boxes = headless::Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "Read Error on drive A");
  EXPECT_EQ(readAnimating, 0);
  EXPECT_EQ(animationFrame, 0);
  EXPECT_EQ(WorkerSlots[0].threadId, 0u) << "the slot was released";
  EXPECT_EQ(WorkerSlots[0].result, 0u);
}

TEST_F(MainWindowJobs, AWriteThatFailsWhileFormattingLeavesItsRedLine) {
  drives->InsertFormatted('A', 720);
  drives->InsertFormatted('B', 720);
  drives->SetWriteProtected('B', true);
  Start();
  ClickControl(ID_READ);
  RunUntilJobsEnd();
  AppSettings.formatAlways = 1;
  ClickControl(ID_TARGET_B);
  ClickControl(ID_WRITE);
  RunUntilJobsEnd();
  std::vector<headless::Box> boxes = headless::Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "Write Error on drive B");
  EXPECT_NE(boxes[0].text.find("SYS0019"), std::string::npos) << boxes[0].text;
  EXPECT_STREQ(DisplayState.statusText, "drive B: formatting");
  EXPECT_EQ(DisplayState.textColor, 0xFF0000u);
  EXPECT_EQ(JobTable[0].formatOption, FORMAT_ALWAYS);
  // The program goes on: a write to A: works.
  headless::ResetRecords();
  ClickControl(ID_TARGET_A);
  AppSettings.formatAlways = 0;
  ClickControl(ID_WRITE);
  RunUntilJobsEnd();
  EXPECT_TRUE(headless::Boxes().empty());
  EXPECT_EQ(std::string(DisplayState.statusText).rfind("Done writing", 0), 0u);
}

// The format options are tested in their order, a later one overriding an earlier one;
// none set leaves the record's option as it was.
TEST_F(MainWindowJobs, TheWriteTakesTheLastSetFormatOption) {
  drives->InsertFormatted('A', 160);
  drives->InsertFormatted('B', 160);
  Start();
  ClickControl(ID_READ);
  RunUntilJobsEnd();
  ClickControl(ID_TARGET_B);
  const struct {
    LONG always, whenNeeded, never;
    USHORT expected;
  } cases[] = {
      {0, 0, 0, 0},
      {1, 0, 0, FORMAT_ALWAYS},
      {0, 0, 0, FORMAT_ALWAYS},  // kept from the last write
      {1, 1, 0, FORMAT_WHEN_NEEDED},
      {1, 1, 1, FORMAT_NEVER},
      {0, 1, 0, FORMAT_WHEN_NEEDED},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.expected);
    AppSettings.formatAlways = c.always;
    AppSettings.formatWhenNeeded = c.whenNeeded;
    AppSettings.formatNever = c.never;
    ClickControl(ID_WRITE);
    RunUntilJobsEnd();
    EXPECT_EQ(JobTable[0].formatOption, c.expected);
  }
}

std::vector<ULONG> priorityClasses;
APIRET RecordPriority(ULONG scope, ULONG priorityClass, LONG delta, ULONG tid) {
  priorityClasses.push_back(priorityClass);
  return DosSetPriority(scope, priorityClass, delta, tid);
}

// The priority options reach every job that Read and Write start; "regular" makes no call.
TEST_F(MainWindowJobs, ThePriorityOptionsSetEachNewWorkersPriority) {
  drives->InsertFormatted('A', 160);
  drives->InsertFormatted('B', 160);
  Start();
  ClickControl(ID_TARGET_B);
  SetWorkerPriority = RecordPriority;
  const struct {
    LONG idle, regular, timeCritical;
    std::vector<ULONG> classes;
  } cases[] = {
      {1, 0, 0, {PRTYC_IDLETIME}},
      {0, 1, 0, {}},
      {0, 0, 1, {PRTYC_TIMECRITICAL}},
      {1, 0, 1, {PRTYC_IDLETIME, PRTYC_TIMECRITICAL}},  // a stored record may hold both
      {0, 0, 0, {}},
  };
  for (const auto &c : cases) {
    AppSettings.priorityIdle = c.idle;
    AppSettings.priorityRegular = c.regular;
    AppSettings.priorityTimeCritical = c.timeCritical;
    for (ULONG command : {ID_READ, ID_WRITE}) {
      SCOPED_TRACE(testing::Message() << c.idle << c.regular << c.timeCritical << " command " << command);
      priorityClasses.clear();
      ClickControl(command);
      RunUntilJobsEnd();
      EXPECT_EQ(priorityClasses, c.classes);
    }
  }
  SetWorkerPriority = DosSetPriority;
  EXPECT_TRUE(headless::Boxes().empty());
}

}  // namespace
}  // namespace shelltest
