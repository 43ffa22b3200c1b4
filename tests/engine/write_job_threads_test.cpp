// The write job on image drives: the decision between formatting, writing and refusing,
// the order of the operations on each track, the verify option, failures.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/jobs.h"
#include "shell/settings.h"
#include "tests/support/engine_fixture.h"

namespace enginetest {
namespace {

// The engine's call log runs on through a whole test, so callsBefore marks where the write's part
// begins, and the helpers below look past that mark. The helpers are public because one test keeps
// plain functions in a table that call ReadSource through a WriteJob pointer, which protected
// access would refuse there.
class WriteJob : public EngineTest {
 public:
  // A completed read of a 1.44 MB pattern diskette from A:.
  void ReadSource(unsigned kilobytes = 1440) {
    InsertFormatted('A', kilobytes);
    ASSERT_EQ(RunJob(JOB_READING, 'A').lastMsg, (ULONG)WM_READ_DONE);
    source = Contents('A');
    ClearMessages();
    // The mark is set last, after the read has ended, so neither its messages nor its disk calls
    // count towards the write.
    ClearCalls();
  }
  // Only the mark moves. The log keeps the read's calls, which is why the counts given to
  // FailDiskCall below allow for them.
  void ClearCalls() { callsBefore = DiskCalls().size(); }
  // The disk calls of the write alone.
  std::vector<DiskCall> WriteCalls() {
    std::vector<DiskCall> all = DiskCalls();
    return std::vector<DiskCall>(all.begin() + callsBefore, all.end());
  }
  std::vector<DiskCall> TrackCalls() {
    std::vector<DiskCall> track;
    // Opening, locking, queries and closing are left out, so a test can compare the result with
    // PerTrack exactly.
    for (const DiskCall &c : WriteCalls())
      if (c.function == DSK_FORMATVERIFY || c.function == DSK_WRITETRACK || c.function == DSK_VERIFYTRACK)
        track.push_back(c);
    return track;
  }
  size_t ProgressPosts() {
    size_t n = 0;
    for (const JobMessage &m : Messages()) n += m.msg == WM_JOB_PROGRESS;
    return n;
  }
  // Per track of an 80 x 2 medium: the given operations, in that order.
  static std::vector<DiskCall> PerTrack(std::initializer_list<ULONG> functions, USHORT fromTrack = 0) {
    std::vector<DiskCall> order;
    // Tracks are numbered with both heads of a cylinder together: k = 37 is cylinder 18, head 1.
    for (USHORT k = fromTrack; k < 160; k++)
      for (ULONG f : functions) order.push_back({f, (USHORT)(k / 2), (USHORT)(k % 2)});
    return order;
  }

  // The bytes of the diskette in A:, which a completed write must reproduce in B:.
  std::vector<BYTE> source;
  size_t callsBefore = 0;
};

enum Target { SAME_GEOMETRY, OTHER_GEOMETRY, UNREADABLE, QUERY_ERROR };
// These share a field with result codes, so a row cannot expect a failure whose code is 1 or 2.
constexpr ULONG FORMAT = 1, WRITE = 2;  // outcomes other than a failure code

struct Cell {
  Target target;
  USHORT option;
  ULONG outcome;  // FORMAT, WRITE, or the failure's result
};

// FORMAT_ALWAYS formats whatever the target holds. FORMAT_WHEN_NEEDED formats only an unreadable
// one: another geometry or a general query error is refused. Option 0 gives the same outcomes as
// FORMAT_NEVER.
TEST_F(WriteJob, DecisionTable) {
  const Cell cells[] = {
      {SAME_GEOMETRY, FORMAT_ALWAYS, FORMAT},
      {SAME_GEOMETRY, FORMAT_WHEN_NEEDED, WRITE},
      {SAME_GEOMETRY, FORMAT_NEVER, WRITE},
      {SAME_GEOMETRY, 0, WRITE},
      {OTHER_GEOMETRY, FORMAT_ALWAYS, FORMAT},
      {OTHER_GEOMETRY, FORMAT_WHEN_NEEDED, ERR_TARGET_FORMAT},
      {OTHER_GEOMETRY, FORMAT_NEVER, ERR_TARGET_FORMAT},
      {OTHER_GEOMETRY, 0, ERR_TARGET_FORMAT},
      {UNREADABLE, FORMAT_ALWAYS, FORMAT},
      {UNREADABLE, FORMAT_WHEN_NEEDED, FORMAT},
      {UNREADABLE, FORMAT_NEVER, ERROR_READ_FAULT},
      {UNREADABLE, 0, ERROR_READ_FAULT},
      {QUERY_ERROR, FORMAT_ALWAYS, FORMAT},
      {QUERY_ERROR, FORMAT_WHEN_NEEDED, ERROR_GEN_FAILURE},
      {QUERY_ERROR, FORMAT_NEVER, ERROR_GEN_FAILURE},
      {QUERY_ERROR, 0, ERROR_GEN_FAILURE},
  };
  for (const Cell &cell : cells) {
    SCOPED_TRACE(testing::Message() << "target " << cell.target << " option " << cell.option);
    // The framework has run SetUp once before the body; running it again gives each row a fresh
    // start, on which counts such as "the second query" depend.
    SetUp();
    ReadSource();
    AppSettings.verify = 1;
    switch (cell.target) {
      case SAME_GEOMETRY:
        InsertFormatted('B', 1440);
        break;
      case OTHER_GEOMETRY:
        InsertFormatted('B', 720);
        break;
      case UNREADABLE:
        InsertBlank('B');
        break;
      case QUERY_ERROR:
        InsertFormatted('B', 1440);
        FailDiskCall(DSK_GETDEVICEPARAMS, 2, ERROR_GEN_FAILURE);  // the read made the first
        break;
    }
    // Taken after the target is inserted and before the job, so that a refused write can be shown
    // to have changed nothing.
    std::vector<BYTE> before = Contents('B');
    JobOutcome out = RunJob(JOB_WRITING, 'B', cell.option);

    if (cell.outcome == FORMAT || cell.outcome == WRITE) {
      ASSERT_EQ(out.lastMsg, (ULONG)WM_WRITE_DONE) << "result " << out.result;
      EXPECT_EQ(out.result, 0u);
      if (cell.outcome == FORMAT) {
        EXPECT_EQ(TrackCalls(), PerTrack({DSK_FORMATVERIFY, DSK_WRITETRACK, DSK_VERIFYTRACK}));
        // Four posts for each of the 160 tracks when formatting; the branch below expects three,
        // 480 in all.
        EXPECT_EQ(ProgressPosts(), 640u);
      } else {
        EXPECT_EQ(TrackCalls(), PerTrack({DSK_WRITETRACK, DSK_VERIFYTRACK}));
        EXPECT_EQ(ProgressPosts(), 480u);
      }
      EXPECT_EQ(Contents('B'), source);
      EXPECT_EQ(JobTable[0].progress, 100);
    } else {
      EXPECT_EQ(out.lastMsg, (ULONG)WM_JOB_FAILED);
      EXPECT_EQ(out.result, cell.outcome);
      EXPECT_EQ(out.caption, "Write Error on drive B");
      EXPECT_TRUE(TrackCalls().empty());
      EXPECT_EQ(ProgressPosts(), 0u);
      EXPECT_EQ(Contents('B'), before) << "nothing written";
    }
    // Either way the drive was released.
    EXPECT_EQ(WriteCalls().back().function, OP_CLOSE);
    EXPECT_EQ(JobTable[0].state, (ULONG)JOB_IDLE);
    // The record keeps the option as it was asked for, even where the job decided on its own to
    // format or not.
    EXPECT_EQ(JobTable[0].formatOption, cell.option);
  }
}

// The panel's colour follows the job's state: each disk operation of a write runs in the
// state of its own phase.
TEST_F(WriteJob, EachOperationRunsInTheStateOfItsPhase) {
  ReadSource();
  InsertBlank('B');
  AppSettings.verify = 1;
  // An index into the whole log, not into WriteCalls, because the states are listed in step with
  // all the calls, the read's included.
  size_t before = callsBefore;
  ASSERT_EQ(RunJob(JOB_WRITING, 'B', FORMAT_WHEN_NEEDED).lastMsg, (ULONG)WM_WRITE_DONE);
  std::vector<DiskCall> calls = DiskCalls();
  std::vector<ULONG> states = DiskCallStates();
  // The loop indexes both lists with the same k, so a difference in length must end the test here.
  ASSERT_EQ(states.size(), calls.size());
  // Counts of formats, writes and verifies. Without them the loop would pass even if no track
  // operation had been logged.
  size_t seen[3] = {0, 0, 0};
  for (size_t k = before; k < calls.size(); k++) {
    SCOPED_TRACE(k);
    switch (calls[k].function) {
      case DSK_FORMATVERIFY:
        EXPECT_EQ(states[k], (ULONG)JOB_FORMATTING);
        seen[0]++;
        break;
      case DSK_WRITETRACK:
        EXPECT_EQ(states[k], (ULONG)JOB_WRITING);
        seen[1]++;
        break;
      case DSK_VERIFYTRACK:
        EXPECT_EQ(states[k], (ULONG)JOB_VERIFYING);
        seen[2]++;
        break;
    }
  }
  EXPECT_EQ(seen[0], 160u);
  EXPECT_EQ(seen[1], 160u);
  EXPECT_EQ(seen[2], 160u);
}

TEST_F(WriteJob, WithoutVerifyEachTrackIsWrittenOnly) {
  ReadSource();
  InsertFormatted('B', 1440);
  JobOutcome out = RunJob(JOB_WRITING, 'B', FORMAT_WHEN_NEEDED);
  ASSERT_EQ(out.lastMsg, (ULONG)WM_WRITE_DONE);
  EXPECT_EQ(TrackCalls(), PerTrack({DSK_WRITETRACK}));
  // Still three posts a track, as with verify on: skipping the verify does not skip its share of
  // the progress.
  EXPECT_EQ(ProgressPosts(), 480u);
  EXPECT_EQ(Contents('B'), source);
}

// Switched on at track 37, verify covers tracks 37 to 159; switched off at track 100, it covers
// tracks 0 to 99.
TEST_F(WriteJob, VerifyOptionChangedDuringAWriteTakesEffectAtTheNextTrack) {
  const struct {
    LONG from, to;
    USHORT track;  // the change is made while this track's first step waits
  } cases[] = {{0, 1, 37}, {1, 0, 100}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.track);
    SetUp();
    ReadSource();
    InsertFormatted('B', 1440);
    AppSettings.verify = c.from;
    // The write of the track waits until the main thread has handled the post made
    // before that track (three posts a track): every track before it has passed its
    // verify step, and the track itself has not reached it yet.
    HoldDiskCall(DSK_WRITETRACK, c.track + 1);
    SetProgressHook([&](size_t count, const JobMessage &) {
      // For track 37 this is post 112: the 37 tracks before it made 111, and the next is the first
      // of track 37 itself.
      if (count == 3u * c.track + 1) {
        // The worker is running, so the setting goes through WriteShared, and it must change
        // before the held write is let go. In the other order the track could reach its verify
        // step with the old value.
        WriteShared(AppSettings.verify, c.to);
        ReleaseHeldCall();
      }
    });
    ASSERT_EQ(RunJob(JOB_WRITING, 'B', FORMAT_NEVER).lastMsg, (ULONG)WM_WRITE_DONE);
    std::vector<DiskCall> verified = DiskCallsOf(DSK_VERIFYTRACK);
    std::vector<DiskCall> expected;
    // The half-open range of verified tracks: from 0 up to c.track when verify starts on, from
    // c.track up to 160 when it starts off.
    for (USHORT k = c.from ? 0 : c.track; k < (c.from ? c.track : 160); k++)
      expected.push_back({DSK_VERIFYTRACK, (USHORT)(k / 2), (USHORT)(k % 2)});
    EXPECT_EQ(verified, expected);
    EXPECT_EQ(ProgressPosts(), 480u) << "verify changes no count";
  }
}

TEST_F(WriteJob, TwoWritesFromOneReadGiveIdenticalTargets) {
  ReadSource();
  // The two pointers are kept to show that a write does not replace the read's buffers; the
  // parameters are copied, since they lie in the record itself.
  PTRACKLAYOUT layout = JobTable[0].trackLayout;
  PBYTE image = JobTable[0].image;
  BIOSPARAMETERBLOCK params = JobTable[0].deviceParams;
  InsertBlank('B');
  ASSERT_EQ(RunJob(JOB_WRITING, 'B', FORMAT_WHEN_NEEDED).lastMsg, (ULONG)WM_WRITE_DONE);
  std::vector<BYTE> first = Contents('B');
  EXPECT_EQ(JobTable[0].progress, 100);
  InsertFormatted('B', 1440);  // another diskette of the same format
  ASSERT_EQ(RunJob(JOB_WRITING, 'B', FORMAT_ALWAYS).lastMsg, (ULONG)WM_WRITE_DONE);
  EXPECT_EQ(JobTable[0].progress, 100);
  EXPECT_EQ(Contents('B'), first);
  EXPECT_EQ(first, source);
  // The record's read stays as it was.
  EXPECT_EQ(JobTable[0].trackLayout, layout);
  EXPECT_EQ(JobTable[0].image, image);
  EXPECT_EQ(std::memcmp(&JobTable[0].deviceParams, &params, sizeof params), 0);
  EXPECT_EQ(std::memcmp(image, source.data(), source.size()), 0);
}

TEST_F(WriteJob, EachFailureInTheWalkEndsWithItsResult) {
  const struct {
    const char *name;
    ULONG function;
    int nth;
    APIRET code;
    USHORT option;
    // Tracks finished before the one that fails, not the number of write calls made.
    size_t tracksWritten;
  } cases[] = {
      {"format of track 4", DSK_FORMATVERIFY, 4, ERROR_WRITE_FAULT, FORMAT_ALWAYS, 3},
      {"write of track 1", DSK_WRITETRACK, 1, ERROR_WRITE_PROTECT, FORMAT_NEVER, 0},
      {"write of track 10", DSK_WRITETRACK, 10, ERROR_SECTOR_NOT_FOUND, FORMAT_ALWAYS, 9},
      {"seventh verify", DSK_VERIFYTRACK, 7, ERROR_CRC, FORMAT_WHEN_NEEDED, 6},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    ReadSource();
    AppSettings.verify = 1;
    InsertFormatted('B', 1440);
    FailDiskCall(c.function, c.nth, c.code);
    JobOutcome out = RunJob(JOB_WRITING, 'B', c.option);
    EXPECT_EQ(out.lastMsg, (ULONG)WM_JOB_FAILED);
    EXPECT_EQ(out.result, (ULONG)c.code);
    EXPECT_EQ(out.caption, "Write Error on drive B");
    EXPECT_EQ(Messages().back().msg, (ULONG)WM_JOB_FAILED);
    // The tracks before the failing one were written (the failing write counts as tried).
    size_t writes = DiskCallsOf(DSK_WRITETRACK).size();
    // A failed format ends the job before that track's write: the fourth format leaves 3 writes. A
    // failed write or verify adds its own track's write: the tenth write gives 9 + 1, the seventh
    // verify 6 + 1.
    EXPECT_EQ(writes, c.tracksWritten + (c.function != DSK_FORMATVERIFY));
    EXPECT_EQ(WriteCalls().back().function, OP_CLOSE);
    HFILE handle = 0;
    ULONG action = 0;
    ASSERT_EQ(DosOpen("B:", &handle, &action, 0, 0, OPEN_ACTION_OPEN_IF_EXISTS, 0xC112, nullptr), 0u)
        << "the drive is free again";
    DosClose(handle);
  }
}

TEST_F(WriteJob, OpenAndLockFailures) {
  ReadSource();
  JobOutcome out = RunJob(JOB_WRITING, 'B', FORMAT_ALWAYS);  // no diskette in B:
  EXPECT_EQ(out.lastMsg, (ULONG)WM_JOB_FAILED);
  EXPECT_EQ(out.result, (ULONG)ERROR_NOT_READY);
  for (const DiskCall &call : WriteCalls())
    EXPECT_NE(call.function, OP_CLOSE) << "nothing was opened, nothing is closed";

  InsertFormatted('B', 1440);
  // The write that found no diskette never got as far as locking, so the next lock is still the
  // second.
  FailDiskCall(DSK_LOCKDRIVE, 2, ERROR_DRIVE_LOCKED);  // the read locked first
  ClearCalls();
  out = RunJob(JOB_WRITING, 'B', FORMAT_ALWAYS);
  EXPECT_EQ(out.result, (ULONG)ERROR_DRIVE_LOCKED);
  EXPECT_TRUE(TrackCalls().empty());
  // Here the open had succeeded before the lock failed, so the handle has to be closed.
  EXPECT_EQ(WriteCalls().back().function, OP_CLOSE);
}

TEST_F(WriteJob, AWriteProtectedTargetFailsAtItsFirstTrack) {
  ReadSource();
  InsertFormatted('B', 1440);
  drives->SetWriteProtected('B', true);
  std::vector<BYTE> before = Contents('B');
  // With FORMAT_NEVER the first operation to meet the protection is a write, with FORMAT_ALWAYS a
  // format; both must give the same result and leave the medium alone.
  for (USHORT option : {(USHORT)FORMAT_NEVER, (USHORT)FORMAT_ALWAYS}) {
    JobOutcome out = RunJob(JOB_WRITING, 'B', option);
    EXPECT_EQ(out.lastMsg, (ULONG)WM_JOB_FAILED);
    EXPECT_EQ(out.result, (ULONG)ERROR_WRITE_PROTECT);
    EXPECT_EQ(Contents('B'), before);
  }
}

TEST_F(WriteJob, AWriteAfterAFailedWriteStillWritesTheLastRead) {
  ReadSource();
  InsertFormatted('B', 1440);
  FailDiskCall(DSK_WRITETRACK, 20, ERROR_WRITE_FAULT);
  ASSERT_EQ(RunJob(JOB_WRITING, 'B', FORMAT_NEVER).result, (ULONG)ERROR_WRITE_FAULT);
  // No read comes between the two writes, so the image must outlive the failure. The fault applies
  // to the twentieth write call only, and this job's calls come after it.
  ASSERT_EQ(RunJob(JOB_WRITING, 'B', FORMAT_NEVER).lastMsg, (ULONG)WM_WRITE_DONE);
  EXPECT_EQ(Contents('B'), source);
}

TEST_F(WriteJob, AWriteWithoutACompleteReadFailsBeforeOpeningTheDrive) {
  const struct {
    const char *name;
    // Plain function pointers cannot capture the test, so each step gets the fixture as its
    // argument.
    void (*before)(WriteJob *);
  } cases[] = {
      {"no read at all", [](WriteJob *) {}},
      {"a read that failed part-way",
       [](WriteJob *t) {
         t->InsertFormatted('A', 1440);
         FailDiskCall(DSK_READTRACK, 50, ERROR_CRC);
         t->RunJob(JOB_READING, 'A');
       }},
      {"a read that found no medium",
       [](WriteJob *t) {
         // This read succeeds and the next one fails: a failed read must also put an end to the
         // image of the good read before it.
         t->ReadSource();
         t->Eject('A');
         t->RunJob(JOB_READING, 'A');
       }},
      {"a read that ran out of memory",
       [](WriteJob *t) {
         t->InsertFormatted('A', 1440);
         FailAllocation(2);
         t->RunJob(JOB_READING, 'A');
       }},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    c.before(this);
    InsertFormatted('B', 1440);
    std::vector<BYTE> before = Contents('B');
    // Needed here because the preparations leave calls of their own in the log, and not all of
    // them go through ReadSource.
    ClearCalls();
    JobOutcome out = RunJob(JOB_WRITING, 'B', FORMAT_ALWAYS);
    EXPECT_EQ(out.lastMsg, (ULONG)WM_JOB_FAILED);
    EXPECT_EQ(out.result, (ULONG)ERR_NO_SOURCE_IMAGE);
    EXPECT_EQ(out.caption, "Write Error on drive B");
    for (const DiskCall &call : WriteCalls())
      EXPECT_EQ(call.function, (ULONG)DSK_UNLOCKDRIVE) << "only the end sequence's unlock";
    EXPECT_EQ(Contents('B'), before);
  }
}

TEST_F(WriteJob, FormattingFailuresBeforeTheFirstTrack) {
  // A source sector size without a format code, and a format table that cannot be had.
  ReadSource();
  // The record is altered after a good read, so the write gets past the source check and fails
  // only when it prepares to format.
  JobTable[0].deviceParams.usBytesPerSector = 2048;
  JobTable[0].deviceParams.cSectors = 720;  // keep the image size: 720 x 2048
  InsertBlank('B');
  JobOutcome out = RunJob(JOB_WRITING, 'B', FORMAT_WHEN_NEEDED);
  EXPECT_EQ(out.result, (ULONG)ERROR_BAD_FORMAT);
  EXPECT_TRUE(TrackCalls().empty());

  // Starts afresh, since the record was altered by hand and the allocation count must begin again.
  SetUp();
  ReadSource();
  InsertBlank('B');
  FailAllocation(3);  // the read allocated two buffers
  out = RunJob(JOB_WRITING, 'B', FORMAT_ALWAYS);
  EXPECT_EQ(out.result, (ULONG)ERROR_NOT_ENOUGH_MEMORY);
  EXPECT_TRUE(TrackCalls().empty());
}

}  // namespace
}  // namespace enginetest
