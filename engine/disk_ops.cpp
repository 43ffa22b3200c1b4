// The disk operations over the OS/2 disk device interface (category 8). A track layout
// and a format table go with the parameter length of their one-entry form, 13; the
// drive finds the number of entries in the table's header.
#include "engine/disk_ops.h"

// Nine header bytes plus one four-byte table entry, 9 + 4 = 13, however many entries the table
// really holds.
#define TABLE_PARM_LENGTH 13
#define DRIVE_OPEN_MODE                                                                            \
  (OPEN_FLAGS_DASD | OPEN_FLAGS_WRITE_THROUGH | OPEN_FLAGS_SEQUENTIAL | OPEN_SHARE_DENYREADWRITE | \
   OPEN_ACCESS_READWRITE)
// The flags add up as 0x8000 DASD + 0x4000 write-through + 0x0100 sequential + 0x0010 deny read
// and write + 0x0002 read-write access.
static_assert(DRIVE_OPEN_MODE == 0xC112, "whole-medium access, denied to others");

// The name is the bare drive, such as "A:", with no path, and with the DASD flag it opens the
// volume itself. Nothing may be created, so size and attributes are 0 and a missing name fails.
static APIRET SystemOpen(CHAR drive, PHFILE handle) {
  CHAR name[3] = {drive, ':', 0};
  ULONG action = 0;
  return DosOpen(name, handle, &action, 0, 0, OPEN_ACTION_OPEN_IF_EXISTS | OPEN_ACTION_FAIL_IF_NEW,
                 DRIVE_OPEN_MODE, nullptr);
}

// A drive command with a one-byte parameter and an optional data area.
static APIRET ByteCommand(HFILE handle, ULONG function, BYTE command, PVOID data, ULONG dataLength) {
  ULONG parmLength = 1;
  // DosDevIOCtl writes lengths back through these pointers, so they need variables; the maximum
  // sizes go separately and the returned lengths are dropped.
  ULONG dataLengthInOut = dataLength;
  return DosDevIOCtl(handle, IOCTL_DISK, function, &command, 1, &parmLength, data, dataLength,
                     &dataLengthInOut);
}

// A drive command with a track table as its parameter packet.
static APIRET TableCommand(HFILE handle, ULONG function, PVOID table, PVOID data, ULONG dataLength) {
  ULONG parmLength = TABLE_PARM_LENGTH;
  ULONG dataLengthInOut = dataLength;
  return DosDevIOCtl(handle, IOCTL_DISK, function, table, TABLE_PARM_LENGTH, &parmLength, data, dataLength,
                     &dataLengthInOut);
}

static APIRET SystemLock(HFILE handle) { return ByteCommand(handle, DSK_LOCKDRIVE, 0, nullptr, 0); }

static APIRET SystemUnlock(HFILE handle) { return ByteCommand(handle, DSK_UNLOCKDRIVE, 0, nullptr, 0); }

// Command byte 1: the medium now in the drive, not the drive's largest one.
static APIRET SystemQueryParams(HFILE handle, PBIOSPARAMETERBLOCK params) {
  return ByteCommand(handle, DSK_GETDEVICEPARAMS, 1, params, sizeof *params);
}

static APIRET SystemReadTrack(HFILE handle, PTRACKLAYOUT layout, PBYTE data, ULONG trackBytes) {
  return TableCommand(handle, DSK_READTRACK, layout, data, trackBytes);
}

static APIRET SystemWriteTrack(HFILE handle, PTRACKLAYOUT layout, PBYTE data, ULONG trackBytes) {
  return TableCommand(handle, DSK_WRITETRACK, layout, data, trackBytes);
}

static APIRET SystemFormatTrack(HFILE handle, PTRACKFORMAT table) {
  // Local to the call: callers give only the table, and nothing put in these bytes is passed back.
  BYTE data[4] = {0, 0, 0, 0};
  return TableCommand(handle, DSK_FORMATVERIFY, table, data, sizeof data);
}

static APIRET SystemVerifyTrack(HFILE handle, PTRACKLAYOUT layout, PBYTE data, ULONG trackBytes) {
  return TableCommand(handle, DSK_VERIFYTRACK, layout, data, trackBytes);
}

static APIRET SystemClose(HFILE handle) { return DosClose(handle); }

static APIRET SystemRecalibrate(HFILE handle) { return ByteCommand(handle, DSK_RECALIBRATE, 0, nullptr, 0); }

// Entries are matched by position, so their order must follow the members of DiskOperations. The
// compiler cannot catch every slip: lock, unlock, close and recalibrate share one signature, as do
// readTrack, writeTrack and verifyTrack, so a swap could write where a read was meant.
const DiskOperations SystemDiskOps = {
    SystemOpen,       SystemLock,        SystemUnlock,      SystemQueryParams, SystemReadTrack,
    SystemWriteTrack, SystemFormatTrack, SystemVerifyTrack, SystemClose,       SystemRecalibrate,
};

// A copy, so replacing an entry here leaves SystemDiskOps intact for restoring it.
DiskOperations DiskOps = SystemDiskOps;

// The wrappers look up their entry at the time of the call, so a replaced entry takes effect from
// the next call on. No entry is checked for null, so a replacement table must be complete.
APIRET DiskOpen(CHAR drive, PHFILE handle) { return DiskOps.open(drive, handle); }
APIRET DiskLock(HFILE handle) { return DiskOps.lock(handle); }
APIRET DiskUnlock(HFILE handle) { return DiskOps.unlock(handle); }
APIRET DiskQueryParams(HFILE handle, PBIOSPARAMETERBLOCK params) {
  return DiskOps.queryParams(handle, params);
}
APIRET DiskReadTrack(HFILE handle, PTRACKLAYOUT layout, PBYTE data, ULONG trackBytes) {
  return DiskOps.readTrack(handle, layout, data, trackBytes);
}
APIRET DiskWriteTrack(HFILE handle, PTRACKLAYOUT layout, PBYTE data, ULONG trackBytes) {
  return DiskOps.writeTrack(handle, layout, data, trackBytes);
}
APIRET DiskFormatTrack(HFILE handle, PTRACKFORMAT table) { return DiskOps.formatTrack(handle, table); }
APIRET DiskVerifyTrack(HFILE handle, PTRACKLAYOUT layout, PBYTE data, ULONG trackBytes) {
  return DiskOps.verifyTrack(handle, layout, data, trackBytes);
}
APIRET DiskClose(HFILE handle) { return DiskOps.close(handle); }
APIRET DiskRecalibrate(HFILE handle) { return DiskOps.recalibrate(handle); }
