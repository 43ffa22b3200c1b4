// A stand-in for the main window for tests of the copy engine: a window on the headless
// driver whose procedure handles the workers' messages as the main window does (a failure
// is reported and its slot released, a completion releases the slot) and records them;
// image drives A: and B: in a temporary folder; and a recorder wrapped around the engine's
// disk operations that logs each operation with its track and can fail or hold one.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/jobs.h"
#include "os2.h"
#include "tests/support/drive_fixture.h"

namespace enginetest {

// One worker message as the test window handled it, with the fields it read then.
struct JobMessage {
  ULONG msg = 0;
  ULONG slot = 0;
  USHORT progress = 0;
  USHORT head = 0;
  USHORT cylinder = 0;
  USHORT tracksDone = 0;
  ULONG state = 0;
};

// A job's last message, with what the slot held before its release.
struct JobOutcome {
  ULONG lastMsg = 0;
  ULONG result = 0;
  ULONG elapsedSeconds = 0;
  std::string caption;  // of the failure box, empty when none was shown
};

// Pseudo function numbers for the recorder's open and close.
constexpr ULONG OP_OPEN = 0x1000;
constexpr ULONG OP_CLOSE = 0x1001;

// One disk operation: DSK_* (or OP_OPEN / OP_CLOSE), and the track it addressed (from the
// track layout or the format table) for the track operations.
struct DiskCall {
  ULONG function = 0;
  USHORT cylinder = 0;
  USHORT head = 0;
  bool operator==(const DiskCall &) const = default;
};

// Runs PM on the headless driver and maps A: and B: to images in a temporary folder.
// The records of the engine are reset before each test.
class EngineTest : public ::testing::Test {
 public:
  void SetUp() override;
  void TearDown() override;

  // Starts a job and handles messages until its last one has been handled and its slot
  // released; returns at once when StartJob started no worker.
  JobOutcome RunJob(ULONG kind, CHAR drive, USHORT formatOption = 0, ULONG priority = 0);
  // Handles messages until no worker of record 0 holds a slot.
  void RunUntilIdle();

  // Diskettes in drives A: and B: (image files in a temporary folder).
  std::string ImagePath(CHAR drive) const { return drives->ImagePath(drive); }
  // A FAT diskette of a standard format whose sectors name themselves (drive_fixture.h).
  void InsertFormatted(CHAR drive, unsigned kib) { drives->InsertFormatted(drive, kib); }
  void InsertBlank(CHAR drive) { drives->InsertBytes(drive, {}); }  // unformatted
  void Eject(CHAR drive) { drives->Eject(drive); }
  std::vector<BYTE> Contents(CHAR drive) const { return drives->Contents(drive); }

  std::unique_ptr<zarvix_test::TempDrives> drives;
};

// Every message the test window handled since the last reset.
std::vector<JobMessage> &Messages();
// Forgets the messages handled so far; the progress hook counts from 0 again.
void ClearMessages();
// Called on the main thread for each WM_JOB_PROGRESS, with how many it has handled so far.
void SetProgressHook(std::function<void(size_t count, const JobMessage &)> hook);

// ---- The disk-operation recorder ------------------------------------------------------
std::vector<DiskCall> DiskCalls();
std::vector<DiskCall> DiskCallsOf(ULONG function);
// The state of record 0 as each call of DiskCalls() began, one per call.
std::vector<ULONG> DiskCallStates();
// The nth call (1-based) of function returns code without reaching the drive.
void FailDiskCall(ULONG function, int nth, APIRET code);
// The nth call of function first waits until ReleaseHeldCall() (call it on the main
// thread, e.g. from the progress hook); HeldCallWaiting() tells whether it is waiting.
void HoldDiskCall(ULONG function, int nth);
bool HeldCallWaiting();
void ReleaseHeldCall();
// The nth track read waits until the main thread has handled n WM_JOB_PROGRESS, so that
// each post is handled before the worker moves its progress fields on.
void LockstepReads();
// Rewrites the parameter block that every medium query returns (on the worker thread).
void SetParamsFilter(std::function<void(BIOSPARAMETERBLOCK *)> filter);
// Makes the nth allocation (1-based) of the engine fail.
void FailAllocation(int nth);

// ---- Images ---------------------------------------------------------------------------
// A FAT image made by mformat (mtools) of a standard format (160 .. 2880, 1680 for DMF)
// with a few files of pseudo-random content.
void WriteFatImage(const std::string &path, int kilobytes);
std::string ShellOutput(const std::string &command, int *status);

}  // namespace enginetest
