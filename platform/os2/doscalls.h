// The Control Program: threads, priorities, the clock, hard errors, system messages and
// the disk device interface over drives A: and B:.
#pragma once

#include "os2/base.h"

// ---- Threads -------------------------------------------------------------------------
typedef VOID (*PFNTHREAD)(ULONG);

#define CREATE_READY 0
#define CREATE_SUSPENDED 1
#define STACK_SPARSE 0
#define STACK_COMMITTED 2

APIRET DosCreateThread(PTID ptid, PFNTHREAD pfn, ULONG param, ULONG flag, ULONG cbStack);

#define DCWW_WAIT 0
#define DCWW_NOWAIT 1
APIRET DosWaitThread(PTID ptid, ULONG option);
// Suspends the calling thread for at least msec milliseconds.
APIRET DosSleep(ULONG msec);

#define EXIT_THREAD 0
#define EXIT_PROCESS 1
[[noreturn]] VOID DosExit(ULONG action, ULONG result);

#define PRTYS_PROCESS 0
#define PRTYS_PROCESSTREE 1
#define PRTYS_THREAD 2
#define PRTYC_NOCHANGE 0
#define PRTYC_IDLETIME 1
#define PRTYC_REGULAR 2
#define PRTYC_TIMECRITICAL 3
#define PRTYC_FOREGROUNDSERVER 4
APIRET DosSetPriority(ULONG scope, ULONG ulClass, LONG delta, ULONG PorTid);

// ---- Memory --------------------------------------------------------------------------
// Committed private memory, whole pages, zero-filled; DosFreeMem gives all of it back to
// the system at once.
#define PAG_READ 0x00000001
#define PAG_WRITE 0x00000002
#define PAG_EXECUTE 0x00000004
#define PAG_COMMIT 0x00000010
APIRET DosAllocMem(PVOID *ppb, ULONG cb, ULONG flag);
APIRET DosFreeMem(PVOID pb);

// ---- Clock ---------------------------------------------------------------------------
struct DATETIME {
  UCHAR hours;
  UCHAR minutes;
  UCHAR seconds;
  UCHAR hundredths;
  UCHAR day;
  UCHAR month;
  USHORT year;
  SHORT timezone;
  UCHAR weekday;
};
typedef DATETIME *PDATETIME;
APIRET DosGetDateTime(PDATETIME pdt);

// ---- Hard errors ---------------------------------------------------------------------
#define FERR_DISABLEHARDERR 0x00000000
#define FERR_ENABLEHARDERR 0x00000001
#define FERR_ENABLEEXCEPTION 0x00000000
#define FERR_DISABLEEXCEPTION 0x00000002
APIRET DosError(ULONG error);

// ---- System messages -----------------------------------------------------------------
// Writes cbMsg bytes of pBuf to the file handle (1: standard output, 2: standard error).
APIRET DosPutMessage(HFILE hfile, ULONG cbMsg, PCHAR pBuf);
APIRET DosGetMessage(PCHAR *pTable, ULONG cTable, PCHAR pBuf, ULONG cbBuf, ULONG msgnumber, PCSZ pszFile,
                     PULONG pcbMsg);

// ---- Files and devices ---------------------------------------------------------------
#define OPEN_ACTION_FAIL_IF_EXISTS 0x0000
#define OPEN_ACTION_OPEN_IF_EXISTS 0x0001
#define OPEN_ACTION_REPLACE_IF_EXISTS 0x0002
#define OPEN_ACTION_FAIL_IF_NEW 0x0000
#define OPEN_ACTION_CREATE_IF_NEW 0x0010

#define OPEN_ACCESS_READONLY 0x0000
#define OPEN_ACCESS_WRITEONLY 0x0001
#define OPEN_ACCESS_READWRITE 0x0002
#define OPEN_SHARE_DENYREADWRITE 0x0010
#define OPEN_SHARE_DENYWRITE 0x0020
#define OPEN_SHARE_DENYREAD 0x0030
#define OPEN_SHARE_DENYNONE 0x0040
#define OPEN_FLAGS_NOINHERIT 0x0080
#define OPEN_FLAGS_SEQUENTIAL 0x0100
#define OPEN_FLAGS_RANDOM 0x0200
#define OPEN_FLAGS_FAIL_ON_ERROR 0x2000
#define OPEN_FLAGS_WRITE_THROUGH 0x4000
#define OPEN_FLAGS_DASD 0x8000

#define FILE_EXISTED 1
#define FILE_CREATED 2

typedef struct EAOP2 *PEAOP2;

APIRET DosOpen(PCSZ pszFileName, PHFILE phf, PULONG pulAction, ULONG cbFile, ULONG ulAttribute,
               ULONG fsOpenFlags, ULONG fsOpenMode, PEAOP2 peaop2);
APIRET DosClose(HFILE hFile);
APIRET DosDevIOCtl(HFILE hDevice, ULONG category, ULONG function, PVOID pParams, ULONG cbParmLenMax,
                   PULONG pcbParmLen, PVOID pData, ULONG cbDataLenMax, PULONG pcbDataLen);

// The stand-in's own: the insertion strings (%1, %2, ...) of the text of `error`, where it
// was the last error of drive `letter` with such details (a device's path and group, where
// it is mounted, the capacities a drive can format). Copies them into buffer, NUL-terminated,
// with table[i] pointing at each, and their number into *count: 0 when there are none, or
// when they do not fit.
APIRET DosQueryDriveReason(CHAR letter, ULONG error, PCHAR buffer, ULONG cbBuffer, PCHAR *table, ULONG cTable,
                           PULONG count);

// ---- The disk device interface (category 8) ------------------------------------------
#define IOCTL_DISK 8
#define DSK_LOCKDRIVE 0x00
#define DSK_UNLOCKDRIVE 0x01
#define DSK_WRITETRACK 0x44
#define DSK_FORMATVERIFY 0x45
#define DSK_GETDEVICEPARAMS 0x63
#define DSK_READTRACK 0x64
#define DSK_VERIFYTRACK 0x65
// The stand-in's own function, outside the platform's numbers: moves the heads to cylinder 0
// and back to where they were, as a drive does to find its place again after an error
// (parameter 1 byte: 0; no data). A drive without heads of its own to move (an image file,
// a USB drive that moves its heads itself) answers 0 and does nothing.
#define DSK_RECALIBRATE 0x7C
// The stand-in's own function: what tells this medium from another (parameter 1 byte: 0;
// data MEDIUM_ID_SIZE bytes). Two looks at one drive give the same bytes while the same
// diskette stays in it untouched, and other bytes once another diskette is in the drive
// (for an image file: the file at the path replaced, or written by another program). The
// bytes mean nothing else.
#define DSK_MEDIUMID 0x7D
#define MEDIUM_ID_SIZE 32

// Device types of the parameter block (bDeviceType).
#define DEVTYPE_48TPI 0  // 5.25-inch 360 KB drive
#define DEVTYPE_96TPI 1  // 5.25-inch 1.2 MB drive
#define DEVTYPE_35 2     // 3.5-inch 720 KB drive
#define DEVTYPE_8SD 3
#define DEVTYPE_8DD 4
#define DEVTYPE_FIXED 5
#define DEVTYPE_TAPE 6
#define DEVTYPE_UNKNOWN 7   // 3.5-inch 1.44 MB drive
#define DEVTYPE_35_288MB 9  // 3.5-inch 2.88 MB drive
// Device attributes (fsDeviceAttr).
#define DEVATTR_NONREMOVABLE 0x0001
#define DEVATTR_CHANGELINE 0x0002
#define DEVATTR_GREATER16MB 0x0004

#pragma pack(push, 1)

// The medium's parameters as DSK_GETDEVICEPARAMS returns them: 36 bytes, packed.
struct BIOSPARAMETERBLOCK {
  USHORT usBytesPerSector;
  BYTE bSectorsPerCluster;
  USHORT usReservedSectors;
  BYTE cFATs;
  USHORT cRootEntries;
  USHORT cSectors;
  BYTE bMedia;
  USHORT usSectorsPerFAT;
  USHORT usSectorsPerTrack;
  USHORT cHeads;
  ULONG cHiddenSectors;
  ULONG cLargeSectors;
  BYTE abReserved[6];
  USHORT cCylinders;
  BYTE bDeviceType;
  USHORT fsDeviceAttr;
};
typedef BIOSPARAMETERBLOCK *PBIOSPARAMETERBLOCK;

struct TRACKLAYOUTENTRY {
  USHORT usSectorNumber;
  USHORT usSectorSize;
};

// Parameter packet of DSK_READTRACK, DSK_WRITETRACK and DSK_VERIFYTRACK: the header and
// cSectors entries; the structure declares one, the caller allocates 9 + 4 * cSectors bytes.
struct TRACKLAYOUT {
  BYTE bCommand;
  USHORT usHead;
  USHORT usCylinder;
  USHORT usFirstSector;
  USHORT cSectors;
  TRACKLAYOUTENTRY TrackTable[1];
};
typedef TRACKLAYOUT *PTRACKLAYOUT;

// One ID field of a sector to format: cylinder, head, sector number and size code
// (0 = 128, 1 = 256, 2 = 512, 3 = 1024 bytes).
struct FORMATTABLEENTRY {
  BYTE bCylinder;
  BYTE bHead;
  BYTE idSector;
  BYTE bBytesSector;
};

// Parameter packet of DSK_FORMATVERIFY, sized like TRACKLAYOUT.
struct TRACKFORMAT {
  BYTE bCommand;
  USHORT usHead;
  USHORT usCylinder;
  USHORT usReserved;
  USHORT cSectors;
  FORMATTABLEENTRY FormatTable[1];
};
typedef TRACKFORMAT *PTRACKFORMAT;

#pragma pack(pop)

// ---- Drive choice: an extension of the stand-in's own --------------------------------
// OS/2 ties A: and B: to the machine's drives. Here each of the two letters stands for a
// host path (an image file, a floppy drive, a USB floppy drive, or no diskette at all)
// that the program may change while it runs (a relative path is taken from the current
// folder when it is set). A job that holds a drive open keeps what it
// opened; a new path applies from the next DosOpen of the letter on.
#define DRIVEKIND_EMPTY 0      // no diskette: DosOpen answers ERROR_NOT_READY
#define DRIVEKIND_IMAGE 1      // a file, or a path where no file is yet (an empty drive)
#define DRIVEKIND_FLOPPY 2     // a drive of the PC floppy controller (/dev/fdN)
#define DRIVEKIND_USBFLOPPY 3  // a USB floppy drive (mass storage of the UFI kind)
#define DRIVEKIND_DEVICE 4     // any other device, checked when it is opened
#define CCHMAXDRIVEPATH 260

struct DRIVEINFO {
  CHAR szPath[CCHMAXDRIVEPATH];  // "" for DRIVEKIND_EMPTY
  ULONG ulKind;                  // DRIVEKIND_*
  CHAR szDescription[64];        // what kind of drive, e.g. "internal 3.5-inch", "USB floppy"
};
typedef DRIVEINFO *PDRIVEINFO;

// What drive pszDrive ("A:" or "B:") stands for now. ERROR_INVALID_DRIVE for another
// letter, or for a drive that is not mapped at all (its variable set empty).
APIRET DosQueryDrivePath(PCSZ pszDrive, PDRIVEINFO pInfo);

// With DSP_CHECK, a path that DosOpen would refuse (a folder, a file that holds no
// diskette image, a fixed or mounted disk, ...) is refused here with the same number and
// the drive keeps its path; without it the path is taken as it is and refused, if at all,
// at the next DosOpen. With DSP_CHECKONLY the path is checked as with DSP_CHECK and the
// drive left as it is. NULL or "" empties the drive.
#define DSP_CHECK 0x0001
#define DSP_CHECKONLY 0x0002
APIRET DosSetDrivePath(PCSZ pszDrive, PCSZ pszPath, ULONG flOptions);

// The machine's floppy drives: /dev/fd0 and /dev/fd1 where the kernel has them, then the
// USB floppy drives, up to cMax of them; *pcFound is how many there are in all.
APIRET DosEnumFloppyDrives(PDRIVEINFO aInfo, ULONG cMax, PULONG pcFound);

static_assert(sizeof(BIOSPARAMETERBLOCK) == 36, "the parameter block is 36 bytes");
static_assert(sizeof(TRACKLAYOUT) == 13, "a one-entry track layout is 13 bytes");
static_assert(sizeof(TRACKFORMAT) == 13, "a one-entry format table is 13 bytes");
