// The program the device test runs inside the qemu guest: real read and write jobs of the
// engine, through the drive table, on the guest's floppy and USB drives. It plays the main
// window's part on the headless driver and prints one result line per job on the serial
// console for the host script:
//   @@ JOB read A rc=0 ms=2013 tracks_ms=1990 at=79/1 text=...
// (ms: the whole job; tracks_ms: from its first track transfer on; at: the track of its last
// progress message), and before each job's first track the block devices it has open:
//   @@ OPEN /dev/fd0 major=2 direct=1
// Commands:
//   read DRIVE [IMAGE]          read DRIVE: and save the memory image to IMAGE
//   copy FROM TO OPTION         read FROM:, then write TO: (OPTION: always, needed, never)
//   series FROM TO OPTION       copy, then wait for another diskette in TO: ("@@ PAUSE" when
//                               the wait starts) and write that one too
// --read-past before a command reads past bad sectors and prints "@@ LOST n" after a read.
//   time PROGRAM ARGS...        run a program, print "@@ TIME ms=..."
// --pause-at C before a command stops the job before the first track of cylinder C, prints
// "@@ PAUSE", and goes on when a line arrives on standard input (the host has changed the
// diskette through the qemu monitor by then).
#include "os2.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/disk_ops.h"
#include "engine/error_report.h"
#include "engine/geometry.h"
#include "engine/jobs.h"
#include "engine/sector_rescue.h"
#include "engine/write_series.h"
#include "shell/more_options.h"
#include "shell/settings.h"
#include "tests/support/job_window.h"

namespace {

ULONG lastResult = 0;
USHORT lastCylinder = 0, lastHead = 0;  // where the job was at its last message
int pauseCylinder = -1;
std::atomic<double> firstTrackAt{0};  // when the job's first track transfer began
ULONG pauseFunction = 0;              // DSK_READTRACK or DSK_WRITETRACK: the job that pauses

double NowMs() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

void PauseAt(ULONG function, USHORT cylinder, USHORT head) {
  if (function != pauseFunction || cylinder != pauseCylinder || head != 0) return;
  pauseCylinder = -1;
  std::printf("@@ PAUSE\n");
  std::fflush(stdout);
  char line[64];
  if (!std::fgets(line, sizeof line, stdin)) std::printf("@@ PAUSE no answer\n");
}

// Which block devices the job has open, and how: "@@ OPEN /dev/fd0 major=2 direct=1", so
// the host can tell that a scenario really went through the kernel's driver, past its cache.
void ReportOpenDevices() {
  DIR *fds = opendir("/proc/self/fd");
  if (!fds) return;
  while (dirent *entry = readdir(fds)) {
    if (entry->d_name[0] == '.') continue;
    std::string fd = std::string("/proc/self/fd/") + entry->d_name;
    char target[256];
    ssize_t n = readlink(fd.c_str(), target, sizeof target - 1);
    struct stat st;
    if (n <= 0 || stat(fd.c_str(), &st) != 0 || !S_ISBLK(st.st_mode)) continue;
    target[n] = '\0';
    unsigned long flags = 0;
    if (FILE *info = std::fopen((std::string("/proc/self/fdinfo/") + entry->d_name).c_str(), "r")) {
      char line[128];
      while (std::fgets(line, sizeof line, info))
        if (std::sscanf(line, "flags: %lo", &flags) == 1) break;
      std::fclose(info);
    }
    std::printf("@@ OPEN %s major=%u direct=%d\n", target, major(st.st_rdev), (flags & O_DIRECT) ? 1 : 0);
  }
  closedir(fds);
  std::fflush(stdout);
}

APIRET PausingRead(HFILE h, PTRACKLAYOUT l, PBYTE d, ULONG n) {
  if (firstTrackAt.load() == 0) {
    firstTrackAt = NowMs();
    ReportOpenDevices();
  }
  PauseAt(DSK_READTRACK, l->usCylinder, l->usHead);
  return SystemDiskOps.readTrack(h, l, d, n);
}
APIRET PausingWrite(HFILE h, PTRACKLAYOUT l, PBYTE d, ULONG n) {
  if (firstTrackAt.load() == 0) {
    firstTrackAt = NowMs();
    ReportOpenDevices();
  }
  PauseAt(DSK_WRITETRACK, l->usCylinder, l->usHead);
  return SystemDiskOps.writeTrack(h, l, d, n);
}

// Where the job was at its last message, read before the stand-in releases the slot.
void OnJobMessage(ULONG msg, ULONG slot) {
  if (msg == WM_JOB_PROGRESS) return;
  lastResult = WorkerSlots[slot].result;
  lastCylinder = ReadShared(JobTable[WorkerSlots[slot].jobIndex].cylinder);
  lastHead = ReadShared(JobTable[WorkerSlots[slot].jobIndex].head);
}

bool StartPm() {
  setenv("ZARVIX_DRIVER", "headless", 1);
  hab = WinInitialize(0);
  if (hab == NULLHANDLE || WinCreateMsgQueue(hab, 0) == NULLHANDLE) return false;
  if (!jobwindow::CreateJobWindow(hab)) return false;
  jobwindow::SetMessageHook(OnJobMessage);
  return true;
}

// Runs one job to its last message and prints its line; returns its result code.
ULONG RunJob(ULONG kind, CHAR drive, USHORT formatOption) {
  lastResult = 0;
  firstTrackAt = 0;
  double start = NowMs();
  jobwindow::RunJob(hab, kind, drive, formatOption);
  double end = NowMs(), ms = end - start;
  double tracksMs = firstTrackAt.load() ? end - firstTrackAt.load() : 0;
  CHAR text[MESSAGE_TEXT_SIZE + 1] = "";
  if (lastResult != NO_ERROR) JobErrorText(lastResult, text);
  for (CHAR *p = text; *p; ++p)
    if (*p == '\n' || *p == '\r') *p = ' ';
  std::printf("@@ JOB %s %c rc=%lu ms=%.0f tracks_ms=%.0f at=%u/%u text=%s\n",
              kind == JOB_READING ? "read" : "write", drive, (unsigned long)lastResult, ms, tracksMs,
              lastCylinder, lastHead, text);
  std::fflush(stdout);
  return lastResult;
}

bool SaveImage(const char *path) {
  const CopyJob *job = &JobTable[0];
  FILE *f = std::fopen(path, "wb");
  if (!f) return false;
  size_t size = ImageSize(&job->deviceParams);
  bool ok = std::fwrite(job->image, 1, size, f) == size;
  return std::fclose(f) == 0 && ok;
}

USHORT FormatOption(const char *name) {
  if (!std::strcmp(name, "always")) return FORMAT_ALWAYS;
  if (!std::strcmp(name, "needed")) return FORMAT_WHEN_NEEDED;
  return FORMAT_NEVER;
}

// Waits (handling messages) for the wait's WM_NEXT_DISKETTE; false after a minute.
bool AwaitNextDiskette(ULONG wait) {
  for (int i = 0; i < 6000; i++) {
    QMSG qmsg;
    while (WinPeekMsg(hab, &qmsg, NULLHANDLE, 0, 0, PM_REMOVE)) {
      if (qmsg.msg == WM_NEXT_DISKETTE && LONGFROMMP(qmsg.mp1) == (LONG)wait) return true;
      WinDispatchMsg(hab, &qmsg);
    }
    DosSleep(10);
  }
  return false;
}

int TimeProgram(char **argv) {
  double start = NowMs();
  pid_t pid = fork();
  if (pid == 0) {
    execvp(argv[0], argv);
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  std::printf("@@ TIME ms=%.0f status=%d\n", NowMs() - start, WIFEXITED(status) ? WEXITSTATUS(status) : -1);
  std::fflush(stdout);
  return 0;
}

}  // namespace

int main(int argc, char **argv) {
  int at = 1;
  if (at + 1 < argc && !std::strcmp(argv[at], "--pause-at")) {
    pauseCylinder = std::atoi(argv[at + 1]);
    at += 2;
  }
  if (at < argc && !std::strcmp(argv[at], "--read-past")) {
    MoreOptions.readPastBadSectors = 1;
    at += 1;
  }
  if (at >= argc) {
    std::fprintf(stderr, "usage: device_guest [--pause-at C] read|copy|time ...\n");
    return 2;
  }
  const char *command = argv[at];
  if (!std::strcmp(command, "time") && at + 1 < argc) return TimeProgram(argv + at + 1);
  if (!StartPm()) {
    std::printf("@@ ERROR the headless driver did not start\n");
    return 1;
  }
  DiskOps.readTrack = PausingRead;
  DiskOps.writeTrack = PausingWrite;
  AppSettings.verify = TRUE;
  if (!std::strcmp(command, "read") && at + 1 < argc) {
    pauseFunction = DSK_READTRACK;
    ULONG rc = RunJob(JOB_READING, argv[at + 1][0], 0);
    if (MoreOptions.readPastBadSectors) std::printf("@@ LOST %lu\n", (unsigned long)JobRescue[0].badCount);
    if (rc == NO_ERROR && at + 2 < argc && !SaveImage(argv[at + 2]))
      std::printf("@@ ERROR saving the image\n");
    return 0;
  }
  if (!std::strcmp(command, "series") && at + 3 < argc) {
    MoreOptions.writeAgain = 1;
    CHAR to = argv[at + 2][0];
    USHORT option = FormatOption(argv[at + 3]);
    if (RunJob(JOB_READING, argv[at + 1][0], 0) != NO_ERROR || RunJob(JOB_WRITING, to, option) != NO_ERROR)
      return 0;
    ULONG wait = StartDisketteWait(to, 0);
    std::printf("@@ PAUSE\n");
    std::fflush(stdout);
    char line[64];
    if (!std::fgets(line, sizeof line, stdin)) std::printf("@@ PAUSE no answer\n");
    if (!AwaitNextDiskette(wait)) {
      std::printf("@@ ERROR no next diskette seen\n");
      return 0;
    }
    StopDisketteWait();
    RunJob(JOB_WRITING, to, option);
    return 0;
  }
  if (!std::strcmp(command, "copy") && at + 3 < argc) {
    pauseFunction = DSK_WRITETRACK;
    if (RunJob(JOB_READING, argv[at + 1][0], 0) == NO_ERROR)
      RunJob(JOB_WRITING, argv[at + 2][0], FormatOption(argv[at + 3]));
    return 0;
  }
  std::fprintf(stderr, "device_guest: unknown command %s\n", command);
  return 2;
}
