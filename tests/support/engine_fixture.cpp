/*
 * Runs the copy engine's jobs in tests with its disk operations and buffer allocation replaced by
 * recording versions. The worker thread enters through the Rec functions, which pass through
 * Record before they reach SystemDiskOps, while the main thread handles the worker's messages in
 * OnJobMessage and steers the recorder through the setters. Both sides meet at recorderMutex and
 * heldChanged. SetUp clears the recorder and installs the replacements; TearDown lets the worker
 * finish before it puts the real operations back.
 */
#include "tests/support/engine_fixture.h"

#include <unistd.h>

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <random>

#include "driver/headless/headless.h"
#include "engine/buffers.h"
#include "engine/disk_ops.h"
#include "engine/error_report.h"
#include "shell/more_options.h"
#include "shell/settings.h"
#include "tests/support/job_window.h"

namespace enginetest {
namespace {

// Used on the main thread only, like progressHook, progressCount and outcome, so these four take
// no lock.
std::vector<JobMessage> messages;
std::function<void(size_t, const JobMessage &)> progressHook;
size_t progressCount = 0;
JobOutcome outcome;

// ---- Recorder state, shared by the worker (writes) and the main thread ----------------
std::mutex recorderMutex;
std::condition_variable heldChanged;
std::vector<DiskCall> calls;
std::vector<ULONG> callStates;  // record 0's state as each call began
struct Fault {
  ULONG function;
  int nth;
  APIRET code;
};
std::vector<Fault> faults;
// Record counts calls from 1, so a heldNth of 0 matches no call and nothing is held.
ULONG heldFunction = 0;
int heldNth = 0;
bool heldWaiting = false;
bool heldReleased = false;
std::function<void(BIOSPARAMETERBLOCK *)> paramsFilter;
int allocationCount = 0;
int failingAllocation = 0;
bool lockstepReads = false;
size_t handledProgress = 0;  // progressCount as the worker may see it

int CountOf(ULONG function) {
  int n = 0;
  for (const DiskCall &c : calls) n += c.function == function;
  return n;
}

// Logs the call; returns a fault's code for it, or 0 to go on to the drive.
APIRET Record(ULONG function, USHORT cylinder, USHORT head) {
  std::unique_lock lock(recorderMutex);
  calls.push_back({function, cylinder, head});
  callStates.push_back(ReadShared(JobTable[0].state));
  // Counted after the push, so the first read gets 1. The log is emptied only in SetUp, so the
  // count runs on through a second job in the same test.
  int nth = CountOf(function);
  if (function == heldFunction && nth == heldNth) {
    heldWaiting = true;
    heldChanged.notify_all();
    // The wait gives up the mutex, so the main thread can still read the log and call
    // ReleaseHeldCall meanwhile.
    heldChanged.wait(lock, [] { return heldReleased; });
    heldWaiting = false;
  }
  // Read 3 goes on once handledProgress is at least 3, so the worker must have posted a progress
  // message before each read or it would wait here for good.
  if (lockstepReads && function == DSK_READTRACK)
    heldChanged.wait(lock, [nth] { return handledProgress >= (size_t)nth; });
  // Looked up after both waits, so a held call can still fail, even by a fault added while it
  // waited. The first matching entry wins.
  for (const Fault &f : faults)
    if (f.function == function && f.nth == nth) return f.code;
  return NO_ERROR;
}

APIRET RecOpen(CHAR drive, PHFILE handle) {
  APIRET rc = Record(OP_OPEN, 0, 0);
  return rc ? rc : SystemDiskOps.open(drive, handle);
}
APIRET RecLock(HFILE h) {
  APIRET rc = Record(DSK_LOCKDRIVE, 0, 0);
  return rc ? rc : SystemDiskOps.lock(h);
}
APIRET RecUnlock(HFILE h) {
  APIRET rc = Record(DSK_UNLOCKDRIVE, 0, 0);
  return rc ? rc : SystemDiskOps.unlock(h);
}
APIRET RecQuery(HFILE h, PBIOSPARAMETERBLOCK params) {
  APIRET rc = Record(DSK_GETDEVICEPARAMS, 0, 0);
  if (rc) return rc;
  rc = SystemDiskOps.queryParams(h, params);
  // Copied under the lock but called without it: the mutex is not recursive, so a filter that used
  // DiskCalls would otherwise deadlock.
  std::function<void(BIOSPARAMETERBLOCK *)> filter;
  {
    std::lock_guard lock(recorderMutex);
    filter = paramsFilter;
  }
  if (rc == NO_ERROR && filter) filter(params);
  return rc;
}
APIRET RecRead(HFILE h, PTRACKLAYOUT l, PBYTE d, ULONG n) {
  APIRET rc = Record(DSK_READTRACK, l->usCylinder, l->usHead);
  return rc ? rc : SystemDiskOps.readTrack(h, l, d, n);
}
APIRET RecWrite(HFILE h, PTRACKLAYOUT l, PBYTE d, ULONG n) {
  APIRET rc = Record(DSK_WRITETRACK, l->usCylinder, l->usHead);
  return rc ? rc : SystemDiskOps.writeTrack(h, l, d, n);
}
APIRET RecFormat(HFILE h, PTRACKFORMAT t) {
  APIRET rc = Record(DSK_FORMATVERIFY, t->usCylinder, t->usHead);
  return rc ? rc : SystemDiskOps.formatTrack(h, t);
}
APIRET RecVerify(HFILE h, PTRACKLAYOUT l, PBYTE d, ULONG n) {
  APIRET rc = Record(DSK_VERIFYTRACK, l->usCylinder, l->usHead);
  return rc ? rc : SystemDiskOps.verifyTrack(h, l, d, n);
}
APIRET RecClose(HFILE h) {
  APIRET rc = Record(OP_CLOSE, 0, 0);
  return rc ? rc : SystemDiskOps.close(h);
}

APIRET RecRecalibrate(HFILE h) {
  APIRET rc = Record(DSK_RECALIBRATE, 0, 0);
  return rc ? rc : SystemDiskOps.recalibrate(h);
}

// Filled by position, so the order must follow the members of DiskOperations. RecLock, RecUnlock,
// RecClose and RecRecalibrate share one signature, and the compiler would not notice a swap among
// them.
const DiskOperations recorderOps = {RecOpen,  RecLock,   RecUnlock, RecQuery, RecRead,
                                    RecWrite, RecFormat, RecVerify, RecClose, RecRecalibrate};

PVOID CountingAllocate(ULONG size) {
  {
    std::lock_guard lock(recorderMutex);
    // The count is at least 1 here, so a failingAllocation of 0 fails nothing.
    if (++allocationCount == failingAllocation) return nullptr;
  }
  return SystemAllocate(size);
}

JobMessage Snapshot(ULONG msg, ULONG slot) {
  JobMessage m;
  m.msg = msg;
  m.slot = slot;
  // An index outside its table leaves the job fields at zero. The fields are read one by one while
  // the worker may be running, so they need not belong to the same moment.
  if (slot < SLOT_COUNT && WorkerSlots[slot].jobIndex < JOB_COUNT) {
    const CopyJob &job = JobTable[WorkerSlots[slot].jobIndex];
    m.progress = ReadShared(job.progress);
    m.head = ReadShared(job.head);
    m.cylinder = ReadShared(job.cylinder);
    m.tracksDone = ReadShared(job.tracksDone);
    m.state = ReadShared(job.state);
  }
  return m;
}

// Records each worker message as the stand-in main window handles it; a last message's
// outcome is taken before the window reports a failure and releases the slot.
void OnJobMessage(ULONG msg, ULONG slot) {
  messages.push_back(Snapshot(msg, slot));
  if (msg != WM_JOB_PROGRESS) {
    outcome.lastMsg = msg;
    outcome.result = WorkerSlots[slot].result;
    outcome.elapsedSeconds = WorkerSlots[slot].elapsedSeconds;
    if (msg == WM_JOB_FAILED) {
      CHAR caption[CAPTION_SIZE];
      JobErrorCaption(slot, caption);
      outcome.caption = caption;
    }
    return;
  }
  ++progressCount;
  {
    std::lock_guard lock(recorderMutex);
    // Lets a waiting lockstep read go. The snapshot is already stored, so the worker can move the
    // job's fields on without altering it.
    handledProgress = progressCount;
    heldChanged.notify_all();
  }
  // Called without the mutex, so the hook may use ReleaseHeldCall or DiskCalls. Its message is a
  // reference into messages, which ClearMessages makes invalid.
  if (progressHook) progressHook(progressCount, messages.back());
}

std::string tempDir;

void StartProcessOnce() {
  static bool started = false;
  if (started) return;
  started = true;
  char pattern[] = "/tmp/zarvix-engine-XXXXXX";
  tempDir = mkdtemp(pattern);
  setenv("ZARVIX_DRIVER", "headless", 1);
  setenv("XDG_CONFIG_HOME", tempDir.c_str(), 1);
  setenv("XDG_DATA_HOME", tempDir.c_str(), 1);
  hab = WinInitialize(0);
  ASSERT_NE(hab, NULLHANDLE) << "the headless driver did not start";
  ASSERT_NE(WinCreateMsgQueue(hab, 0), NULLHANDLE);
  ASSERT_TRUE(jobwindow::CreateJobWindow(hab));
  jobwindow::SetMessageHook(OnJobMessage);
  jobwindow::SetReportFailures(TRUE);
}

}  // namespace

std::vector<JobMessage> &Messages() { return messages; }

void ClearMessages() {
  messages.clear();
  progressCount = 0;
  std::lock_guard lock(recorderMutex);
  handledProgress = 0;
}

void SetProgressHook(std::function<void(size_t, const JobMessage &)> hook) { progressHook = std::move(hook); }

std::vector<DiskCall> DiskCalls() {
  std::lock_guard lock(recorderMutex);
  return calls;
}

std::vector<ULONG> DiskCallStates() {
  std::lock_guard lock(recorderMutex);
  return callStates;
}

std::vector<DiskCall> DiskCallsOf(ULONG function) {
  // DiskCalls takes the lock itself; holding it here too would deadlock.
  std::vector<DiskCall> of;
  for (const DiskCall &c : DiskCalls())
    if (c.function == function) of.push_back(c);
  return of;
}

void FailDiskCall(ULONG function, int nth, APIRET code) {
  std::lock_guard lock(recorderMutex);
  faults.push_back({function, nth, code});
}

// There is one hold at a time, and a new one replaces the last. After ReleaseHeldCall, wait for
// HeldCallWaiting() to turn false before the next hold, because clearing heldReleased too early
// keeps the old call waiting.
void HoldDiskCall(ULONG function, int nth) {
  std::lock_guard lock(recorderMutex);
  heldFunction = function;
  heldNth = nth;
  heldReleased = false;
}

bool HeldCallWaiting() {
  std::lock_guard lock(recorderMutex);
  return heldWaiting;
}

void ReleaseHeldCall() {
  std::lock_guard lock(recorderMutex);
  heldReleased = true;
  heldChanged.notify_all();
}

void SetParamsFilter(std::function<void(BIOSPARAMETERBLOCK *)> filter) {
  std::lock_guard lock(recorderMutex);
  paramsFilter = std::move(filter);
}

void LockstepReads() {
  std::lock_guard lock(recorderMutex);
  lockstepReads = true;
}

void FailAllocation(int nth) {
  std::lock_guard lock(recorderMutex);
  failingAllocation = nth;
}

void EngineTest::SetUp() {
  StartProcessOnce();
  // An ASSERT in StartProcessOnce returns from that function alone, so its failure is checked here
  // to stop the setup.
  ASSERT_FALSE(HasFatalFailure());
  for (USHORT j = 0; j < JOB_COUNT; j++) ReleaseJobBuffers(j);
  for (CopyJob &job : JobTable) job = CopyJob{};
  for (WorkerSlot &slot : WorkerSlots) slot = WorkerSlot{0, NO_JOB, 0, 0};
  for (BOOL &posted : SlotPostedLast) posted = FALSE;
  AppSettings = AppSettingsRecord{};
  MoreOptions = MoreOptionsRecord{};
  {
    std::lock_guard lock(recorderMutex);
    calls.clear();
    callStates.clear();
    faults.clear();
    heldFunction = 0;
    heldNth = 0;
    heldReleased = true;
    paramsFilter = nullptr;
    allocationCount = 0;
    failingAllocation = 0;
    lockstepReads = false;
    handledProgress = 0;
  }
  DiskOps = recorderOps;
  BufferAllocator = CountingAllocate;
  // Kept outside the block above because it locks recorderMutex itself.
  ClearMessages();
  progressHook = nullptr;
  os2drv::headless::ResetRecords();
  os2drv::headless::SetAutoAnswer(true);
  os2drv::headless::SetBoxHook(nullptr);
  // Destroys the old drives first; the assignment alone would build the new ones while the old
  // still existed.
  drives.reset();
  drives = std::make_unique<zarvix_test::TempDrives>();
}

void EngineTest::TearDown() {
  // A worker stopped in a hold would never post its last message, and RunUntilIdle would not
  // return. The real operations come back only after that, so the table does not change under a
  // running job.
  if (jobwindow::RecordBusy(0)) ReleaseHeldCall();
  RunUntilIdle();
  DiskOps = SystemDiskOps;
  BufferAllocator = SystemAllocate;
  // SetUp leaves these two alone, so a test's replacement has to be undone here.
  SetWorkerPriority = DosSetPriority;
  QueryJobTime = DosGetDateTime;
  os2drv::headless::SetBoxHook(nullptr);
  drives.reset();
}

JobOutcome EngineTest::RunJob(ULONG kind, CHAR drive, USHORT formatOption, ULONG priority) {
  // Cleared first, so a job that starts no worker returns a lastMsg of 0 and not the previous
  // job's.
  outcome = JobOutcome{};
  StartJob(kind, drive, formatOption, priority);
  RunUntilIdle();
  return outcome;
}

void EngineTest::RunUntilIdle() { jobwindow::RunUntilIdle(hab, 0); }

// The status is pclose's raw wait status, not the exit code (on Linux, exit code 1 arrives as
// 256), or -1 when popen failed. It may be null. The redirection covers only the last command of a
// list.
std::string ShellOutput(const std::string &command, int *status) {
  std::string output;
  FILE *pipe = popen((command + " 2>&1").c_str(), "r");
  char buffer[512];
  while (pipe && fgets(buffer, sizeof buffer, pipe)) output += buffer;
  int rc = pipe ? pclose(pipe) : -1;
  if (status) *status = rc;
  return output;
}

void WriteFatImage(const std::string &path, int kilobytes) {
  std::filesystem::remove(path);
  // With sectors of 512 bytes, 80 tracks, 2 heads and 21 sectors make 3360 sectors or 1680 KB, and
  // 82 tracks make 1722 KB. Other sizes go to mformat by their number.
  std::string geometry = kilobytes == 1680   ? "-t 80 -h 2 -s 21"
                         : kilobytes == 1722 ? "-t 82 -h 2 -s 21"
                                             : "-f " + std::to_string(kilobytes);
  int status = 0;
  // The path stands in single quotes for the shell, so it must not contain one itself.
  std::string out = ShellOutput("mformat -i '" + path + "' -C " + geometry + " -v ZARVIX ::", &status);
  ASSERT_EQ(status, 0) << out;
  // Files of pseudo-random content, fixed per format, filling about half the diskette.
  std::mt19937 random(kilobytes);
  for (int f = 0; f < 3; f++) {
    std::string name =
        std::filesystem::path(path).parent_path().string() + "/file" + std::to_string(f) + ".bin";
    // For 1440 the three files take 245760, 246537 and 247314 bytes, about half of 1474560, each
    // of a different length.
    std::vector<BYTE> content(kilobytes * 1024 / 6 + f * 777);
    for (BYTE &b : content) b = (BYTE)random();
    // The temporary stream is closed at the end of this statement, so mcopy finds the whole file
    // on disk.
    std::ofstream(name, std::ios::binary).write((const char *)content.data(), content.size());
    out = ShellOutput("mcopy -i '" + path + "' '" + name + "' ::", &status);
    ASSERT_EQ(status, 0) << out;
    std::filesystem::remove(name);
  }
}

}  // namespace enginetest
