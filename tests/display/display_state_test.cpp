// The DisplayState as ShowJobStatus and ShowJobDone leave it, and the one repaint of the
// options button per status call.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "display/display_state.h"
#include "resources/resources.h"
#include "tests/support/display_panel_fixture.h"

using namespace display_test;

namespace {

// Checks what a status or done call makes of a job. The tests write the job table and worker slots
// by hand, call ShowJobStatus or ShowJobDone directly, and compare DisplayState afterwards. The
// fixture's buttonParams shows whether the options button was sent new data: one more entry for
// each status call that finds a job, none for a done call.
constexpr ULONG kYellow = 0xFFFF00;
constexpr ULONG kWhite = 0xFFFFFF;
constexpr ULONG kRed = 0xFF0000;

using DisplayStateTest = PanelFixture;

// Asks for the bitmap's header, which fails once the handle has been deleted; cbFix must be set
// before the query.
bool BitmapExists(LHANDLE hbm) {
  BITMAPINFOHEADER header = {};
  header.cbFix = sizeof header;
  return GpiQueryBitmapParameters(hbm, &header);
}

// Takes the length of buttonParams from before the status call. The ASSERT guards back() against
// an empty list, but it leaves only this helper, and the calling test goes on.
void ExpectOneButtonRepaint(size_t before) {
  ASSERT_EQ(buttonParams.size(), before + 1);
  const ButtonParams &p = buttonParams.back();
  EXPECT_EQ(p.fsStatus, (ULONG)WPM_CTLDATA);
  EXPECT_EQ(p.cbCtlData, 10u);
  EXPECT_EQ(p.cb, 10);
  EXPECT_NE(p.hImage, 0u);
  EXPECT_EQ(p.imageWidth, 50);  // bitmap 510, scaled as it was loaded
  EXPECT_EQ(p.imageHeight, 50);
  EXPECT_FALSE(BitmapExists(p.hImage)) << "the bitmap is deleted once the send returns";
  // The button itself repaints: its owner is asked to paint it once.
  pmtest::PumpMessages(hab);
  EXPECT_EQ(optionsButtonPaints, p.paintsBefore + 1);
}

// The track shown is half of tracksDone, rounded down: 37 gives 18 and 159 gives 79. The head
// comes from its own field and not from that division, as the row with 37 tracks and head 0 shows.
// The percentage is padded to two digits but never cut or limited, so 9 is "09" and 65535 stays
// whole.
TEST_F(DisplayStateTest, StatusOfEachPhase) {
  struct Case {
    ULONG state;
    CHAR drive;
    USHORT progress, head, tracksDone;
    const char *status;
    const char *percent;
    LONG track;
    ULONG color;
  } cases[] = {
      {JOB_READING, 'A', 0, 0, 0, "drive A: reading", "00", 0, kYellow},
      {JOB_READING, 'A', 9, 1, 1, "drive A: reading", "09", 0, kYellow},
      {JOB_WRITING, 'B', 10, 0, 37, "drive B: writing", "10", 18, kYellow},
      {JOB_VERIFYING, 'B', 55, 1, 158, "drive B: verifying", "55", 79, kWhite},
      {JOB_FORMATTING, 'B', 100, 1, 159, "drive B: formatting", "100", 79, kRed},
      {JOB_READING, 'B', 65535, 0, 65535, "drive B: reading", "65535", 32767, kYellow},
  };
  for (const Case &c : cases) {
    Job().state = c.state;
    Job().drive = c.drive;
    Job().progress = c.progress;
    Job().head = c.head;
    Job().tracksDone = c.tracksDone;
    size_t before = buttonParams.size();
    ShowJobStatus(0);
    EXPECT_STREQ(DisplayState.statusText, c.status);
    EXPECT_STREQ(DisplayState.percentText, c.percent) << c.progress;
    EXPECT_EQ(DisplayState.headNumber, c.head);
    EXPECT_EQ(DisplayState.trackNumber, c.track) << c.tracksDone;
    EXPECT_EQ(DisplayState.textColor, c.color) << c.status;
    ExpectOneButtonRepaint(before);
  }
}

TEST_F(DisplayStateTest, UnchangedJobGivesTheSameStateAndRepaintsTheButtonEachTime) {
  Job().state = JOB_READING;
  Job().drive = 'A';
  Job().progress = 42;
  ShowJobStatus(0);
  DISPLAYSTATE first = DisplayState;
  ShowJobStatus(0);
  // Compares the whole structure, so fields that the other tests do not name are covered too.
  EXPECT_EQ(std::memcmp(&first, &DisplayState, sizeof first), 0);
  // Two entries: the button is sent its data again even when nothing has changed.
  EXPECT_EQ(buttonParams.size(), 2u);
}

// An idle job has no status line of its own, so text and colour stay from the formatting call,
// while the numbers still follow the job: 20 tracks done give track 10.
TEST_F(DisplayStateTest, AJobLeftIdleKeepsTheLastLineAndColour) {
  Job().state = JOB_FORMATTING;
  Job().drive = 'B';
  ShowJobStatus(0);
  Job().state = JOB_IDLE;
  Job().progress = 42;
  Job().tracksDone = 20;
  ShowJobStatus(0);
  EXPECT_STREQ(DisplayState.statusText, "drive B: formatting");
  EXPECT_EQ(DisplayState.textColor, kRed);
  EXPECT_STREQ(DisplayState.percentText, "42");
  EXPECT_EQ(DisplayState.trackNumber, 10);
  EXPECT_EQ(buttonParams.size(), 2u);
}

// The button must get its message even with no image to show. ExpectOneButtonRepaint does not fit
// here, because it demands a bitmap of 50 by 50.
TEST_F(DisplayStateTest, AMissingBitmapStillRepaintsTheButton) {
  os2res::RegisterModule(NULLHANDLE, nullptr);  // a module without bitmaps
  Job().state = JOB_READING;
  Job().drive = 'A';
  ShowJobStatus(0);
  ASSERT_EQ(buttonParams.size(), 1u);
  EXPECT_EQ(buttonParams[0].fsStatus, (ULONG)WPM_CTLDATA);
  EXPECT_EQ(buttonParams[0].hImage, 0u);
  EXPECT_STREQ(DisplayState.statusText, "drive A: reading");
}

// The track here is a count and not a position: 2880 sectors at 18 a track are 160 tracks, shown
// as 80, where a running job ends at 79. The row with head 0 gives 80 as well, so the head does
// not enter into it.
TEST_F(DisplayStateTest, DoneLinesAreYellowWithTheElapsedSecondsAndTheWholeTrackCount) {
  struct Case {
    const char *message;
    ULONG seconds;
    USHORT sectors, perTrack, head;
    const char *status;
    LONG track;
  } cases[] = {
      {"Done Reading", 37, 2880, 18, 1, "Done Reading : 37 sec", 80},
      {"Done writing", 112, 720, 9, 1, "Done writing : 112 sec", 40},
      {"Done writing", 0, 2880, 18, 0, "Done writing : 0 sec", 80},
      {"Done writing", 5, 2880, 0, 1, "Done writing : 5 sec", 0},  // never divides by zero
  };
  for (const Case &c : cases) {
    Job().state = JOB_VERIFYING;  // the last progress line was white
    Job().drive = 'B';
    ShowJobStatus(0);
    // Makes sure the colour really was white, so that the yellow below can only come from
    // ShowJobDone.
    ASSERT_EQ(DisplayState.textColor, kWhite);
    // Taken after the status call, which adds an entry of its own.
    size_t before = buttonParams.size();

    Job().progress = 100;
    Job().head = c.head;
    Job().deviceParams.cSectors = c.sectors;
    Job().deviceParams.usSectorsPerTrack = c.perTrack;
    // The seconds belong to the worker slot, the other values to the job.
    WorkerSlots[0].elapsedSeconds = c.seconds;
    ShowJobDone(c.message, 0);
    EXPECT_STREQ(DisplayState.statusText, c.status);
    EXPECT_EQ(DisplayState.textColor, kYellow);
    EXPECT_STREQ(DisplayState.percentText, "100");
    EXPECT_EQ(DisplayState.headNumber, c.head);
    EXPECT_EQ(DisplayState.trackNumber, c.track);
    EXPECT_EQ(buttonParams.size(), before) << "the button is not touched";
  }
}

TEST_F(DisplayStateTest, ASlotThatNamesNoJobChangesNothing) {
  // A known text, so that any write to the line would show.
  std::strcpy(DisplayState.statusText, "kept");
  WorkerSlots[1].jobIndex = NO_JOB;
  ShowJobStatus(1);
  // SLOT_COUNT is the first index past the last slot, the nearest one that must be refused.
  ShowJobStatus(SLOT_COUNT);
  ShowJobDone("Done Reading", 1);
  ShowJobDone("Done Reading", 99);
  EXPECT_STREQ(DisplayState.statusText, "kept");
  EXPECT_TRUE(buttonParams.empty());
}

TEST_F(DisplayStateTest, AJobOfAnotherSlotIsReachedThroughItsIndex) {
  // Slot and job numbers differ on purpose: code that took the slot number for the job's index
  // would show job 3 and fail.
  WorkerSlots[3].jobIndex = 7;
  JobTable[7].state = JOB_WRITING;
  JobTable[7].drive = 'B';
  JobTable[7].progress = 3;
  ShowJobStatus(3);
  EXPECT_STREQ(DisplayState.statusText, "drive B: writing");
  EXPECT_STREQ(DisplayState.percentText, "03");
}

}  // namespace
